#include "transmit/SentLogControl.h"

#include "core/MainSettings.h"
#include "receive/LogViews.h"
#include "transmit/SentCommandsWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

SentLogControl::SentLogControl(MainSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings) {}

void SentLogControl::attachWindow(SentCommandsWindow* window) {
    m_window = window;
    connect(m_window, &SentCommandsWindow::FormClose, this, &SentLogControl::FormClose);
    connect(m_window->ChMode, &QCheckBox::clicked, this, &SentLogControl::ChModeClick);
}

void SentLogControl::openWindow() {
    if (!m_window)
        return;
    m_open = true;
    if (m_window->isVisible())
        m_window->raise();
    m_window->show();
    takeMainLogLook();
    m_window->ChMode->setChecked(m_settings.ShowSendMode());
    m_window->pbFlow->setRange(0, SentCommandsWindow::kMaxLines);
    emit openChanged(true);
}

void SentLogControl::WriteLogSendData(const QByteArray& line, bool hexMode) {
    if (!m_window || !m_open)
        return;
    QString text = LogViews::displayText(line, m_charset);
    // The command's own line end (the usual CR tail) ends this line; kept, it would add
    // an empty line per send and empty the window after half the sends.
    while (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (m_settings.ShowSendMode())
        text.prepend(hexMode ? QStringLiteral("[H] ") : QStringLiteral("[A] "));
    m_window->addLine(text);
}

void SentLogControl::ChModeClick() {
    m_settings.setShowSendMode(m_window->ChMode->isChecked());
}

void SentLogControl::FormClose() {
    m_open = false;
    emit openChanged(false);
}

void SentLogControl::takeMainLogLook() {
    QPlainTextEdit* list = m_window->WindowLog;
    QPalette p = list->palette();
    const QPalette& main = m_mainLogPalette;
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
        p.setColor(role, main.color(role));
    list->setPalette(p);
    list->setFont(m_mainLogFont);
}

// The colour schemes and the font dialog change the main log window; the list follows
// whatever is done to it.
void SentLogControl::setMainLogLook(const QPalette& palette, const QFont& font) {
    m_mainLogPalette = palette;
    m_mainLogFont = font;
    if (m_open && m_window)
        takeMainLogLook();
}
