#pragma once

#include <QString>
#include <QStringList>

class ExtraSettings;

// What the user chose in the plot window, kept for the next run in the extra settings file
// (the fixed main settings record has no room for it). A value that is missing or not
// understood reads as its default, so a file edited by hand never stops the plot.
struct PlotChoices {
    enum class Reading { Text, Frames };
    enum class Axis { Time, Sample };

    Reading reading = Reading::Text;
    QString frameFormat = QStringLiteral("<hhf");
    Axis axis = Axis::Time;
    // Series switched off in the legend, by name; a name not seen yet is off when it comes.
    QStringList hidden;
    bool autoScale = true;
    double fixedMin = -1.0;
    double fixedMax = 1.0;
    // The width of the view on the x axis: ms of time or a number of samples.
    double span = 10000.0;

    static PlotChoices read(const ExtraSettings& settings);
    // False when the file could not be written.
    bool store(ExtraSettings& settings) const;

    friend bool operator==(const PlotChoices&, const PlotChoices&) = default;
};
