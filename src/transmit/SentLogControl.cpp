#include "transmit/SentLogControl.h"

#include "core/MainSettings.h"
#include "receive/LogViews.h"

SentLogControl::SentLogControl(MainSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {}

void SentLogControl::openWindow() {
    m_open = true;
    emit windowRequested(m_settings.ShowSendMode());
    emit lookChanged(m_mainLogPalette, m_mainLogFont);
    emit openChanged(true);
}

void SentLogControl::WriteLogSendData(const QByteArray& line, bool hexMode) {
    if (!m_open)
        return;
    QString text = LogViews::displayText(line, m_charset);
    // The command's own line end (the usual CR tail) ends this line; kept, it would add
    // an empty line per send and empty the window after half the sends.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (m_settings.ShowSendMode())
        text.prepend(hexMode ? QStringLiteral("[H] ") : QStringLiteral("[A] "));
    emit lineAdded(text);
}

void SentLogControl::ChModeClick(bool checked) {
    m_settings.setShowSendMode(checked);
}

void SentLogControl::FormClose() {
    m_open = false;
    emit openChanged(false);
}

// The colour schemes and the font dialog change the main log window; the list follows
// whatever is done to it.
void SentLogControl::setMainLogLook(const QPalette& palette, const QFont& font) {
    m_mainLogPalette = palette;
    m_mainLogFont = font;
    if (m_open)
        emit lookChanged(palette, font);
}
