#include "transmit/SentLogControl.h"

#include "core/MainSettings.h"
#include "receive/LogViews.h"
#include "transmit/SentCommandsWindow.h"
#include "ui/LogView.h"
#include "ui/MainControls.h"
#include "ui/OpenMark.h"

#include <QCheckBox>
#include <QEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

SentLogControl::SentLogControl(MainControls& controls, MainSettings& settings, QObject* parent)
    : QObject(parent), ui(controls), m_settings(settings) {
    connect(ui.CSLbt, &QPushButton::clicked, this, &SentLogControl::CSLbtClick);
    // The colour schemes and the font dialog change the main log window; the list
    // follows whatever is done to it.
    ui.MainWindow->installEventFilter(this);
}

void SentLogControl::attachWindow(SentCommandsWindow* window) {
    m_window = window;
    connect(m_window, &SentCommandsWindow::FormClose, this, &SentLogControl::FormClose);
    connect(m_window->ChMode, &QCheckBox::clicked, this, &SentLogControl::ChModeClick);
}

void SentLogControl::CSLbtClick() {
    if (!m_window)
        return;
    m_open = true;
    if (m_window->isVisible())
        m_window->raise();
    m_window->show();
    takeMainLogLook();
    m_window->ChMode->setChecked(m_settings.ShowSendMode());
    m_window->pbFlow->setRange(0, SentCommandsWindow::kMaxLines);
    setOpenMark(ui.CSLbt, true);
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
    setOpenMark(ui.CSLbt, false);
}

void SentLogControl::takeMainLogLook() {
    QPlainTextEdit* list = m_window->WindowLog;
    QPalette p = list->palette();
    const QPalette main = ui.MainWindow->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
        p.setColor(role, main.color(role));
    list->setPalette(p);
    list->setFont(ui.MainWindow->font());
}

bool SentLogControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui.MainWindow && m_open && m_window &&
        (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange))
        takeMainLogLook();
    return false;
}
