#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QVBoxLayout;

// One switch a series: its colour, its name and its last value, which is also the switch's
// accessible name, so a screen reader reads the values as they are shown. Switching one
// off hides its curve.
class PlotLegend : public QWidget {
    Q_OBJECT
public:
    explicit PlotLegend(QWidget* parent = nullptr);

    struct Entry {
        QString name;
        std::optional<double> last;
        bool shown = true;
    };
    // Switches are added for new series and dropped for gone ones; a text changes only
    // when its value did.
    void setEntries(const QList<Entry>& entries);

    static QString text(const Entry& entry);

signals:
    void switched(int series, bool shown);

private:
    QVBoxLayout* m_layout;
    QList<QCheckBox*> m_switches;
};
