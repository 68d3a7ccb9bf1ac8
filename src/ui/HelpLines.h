#pragma once

#include <QObject>
#include <QString>

#include <array>
#include <functional>

class QFont;
class QLabel;
class QWidget;

// A column of twelve lines of help text under one another, the first a bold title:
// STH1 … STH12. Whoever writes help (the controls' own, a macro's lines, the macro
// editor) writes lines, never labels.
class HelpLines : public QObject {
    Q_OBJECT
public:
    static constexpr int kLines = 12;

    // Builds the column in parent with its top-left line at (left, top).
    HelpLines(QWidget* parent, int left, int top);

    // i = 1 … 12
    QString line(int i) const;
    void setLine(int i, const QString& text);
    void clear();
    // The lines' width, for fitting a font to the longest text.
    int lineWidth() const;
    QFont lineFont() const;
    void setFonts(const QFont& title, const QFont& line);
    // The column keeps its distance from the window's right edge.
    void followWidth(int dw);

private:
    std::array<QLabel*, kLines> m_labels{};
    int m_left;
};
