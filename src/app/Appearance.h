#pragma once

#include "core/MainState.h"
#include "ui/Look.h"

#include <QColor>
#include <QFont>
#include <QObject>

#include <cstdint>

class IModalHost;
class MainSettings;
class QWidget;

// The colours of the input lines and log windows, the "C" colour cycle and the log font.
// Colours are kept as their stored values so that system colours are saved as system
// colours and follow the palette after a restart. The panels apply what this reports to
// their own controls.
class Appearance : public QObject {
    Q_OBJECT
public:
    // logFont: the log windows' font as they were built; dialogParent: the font dialog's.
    Appearance(const QFont& logFont, MainSettings& settings, IModalHost& modal,
               QWidget* dialogParent, QObject* parent = nullptr);

    // The start-up colours of the controls, before any settings are read.
    void applyStartColours();
    // Background and text colour of the seven scheme-coloured controls.
    void setSchemeBackground(std::uint32_t colour);
    void setSchemeText(std::uint32_t colour);
    // Font size of the log windows that the saved copy gives at start-up.
    void applyLogFontSize(std::int32_t points);
    // The log windows' font size as the settings file keeps it (at its own offset).
    std::int32_t logFontSize() const { return m_logFontSize; }

    void BTPalitraClick();
    void BTFontClick();
    void SetFontStyle(const FontRecord& record);

    // Stored values of what the console line shows.
    std::uint32_t inputBackground() const { return m_background; }
    std::uint32_t inputText() const { return m_text; }
    // The font of the main log window as a record.
    FontRecord mainWindowFont() const;
    // A size the log windows can take: 2..100 points.
    static bool validSize(std::int32_t points) { return points >= 2 && points <= 100; }

    FontRecord LogFont;

signals:
    void startBackgroundChanged(const QColor& colour);
    void schemeBackgroundChanged(const QColor& colour);
    void schemeTextChanged(const QColor& colour);
    void logFontSizeChanged(int points);
    void logFontChanged(const LogFontLook& look);
    // The input lines take the log font's colour.
    void inputTextChanged(const QColor& colour);
    // The font dialog is open (its button shows it).
    void fontDialogOpen(bool open);

private:
    MainSettings& m_settings;
    IModalHost& m_modal;
    QWidget* m_dialogParent;
    QFont m_logFont;          // the live log window's font, as it was last set
    int m_schemePosition = 0; // where the "C" cycle stands
    std::int32_t m_logFontSize;
    std::uint32_t m_background;
    std::uint32_t m_text;
};
