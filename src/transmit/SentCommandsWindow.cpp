/*
 * Shows sent commands in a plain-text list that is emptied whenever it would pass kMaxLines, with
 * a bar showing how full it is. addLine only queues a line and starts a zero-interval timer, and
 * showPending writes every queued line in one append. Resizes keep the design layout.
 */
#include "transmit/SentCommandsWindow.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>

namespace {
// Design size and child geometries; FormCanResize offsets them by how far the window differs from
// kDesignSize.
constexpr QSize kDesignSize(599, 373);
constexpr QRect kWindowLog(0, 0, 599, 334);
constexpr QRect kClrButton(508, 342, 83, 25);
constexpr QRect kChMode(8, 346, 132, 17);
constexpr QRect kPbFlow(148, 346, 348, 17);
} // namespace

SentCommandsWindow::SentCommandsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TDataSendLog"));
    setWindowTitle(QStringLiteral("List of sent commands "));

    WindowLog = new QPlainTextEdit(this);
    WindowLog->setObjectName(QStringLiteral("WindowLog"));
    WindowLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    WindowLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WindowLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    ClrButton = new QPushButton(QStringLiteral("Clear"), this);
    ClrButton->setObjectName(QStringLiteral("ClrButton"));
    // Not auto-default, so Clear never becomes the dialog's default button for Enter.
    ClrButton->setAutoDefault(false);

    ChMode = new QCheckBox(QStringLiteral("Show send mode"), this);
    ChMode->setObjectName(QStringLiteral("ChMode"));

    pbFlow = new QProgressBar(this);
    pbFlow->setObjectName(QStringLiteral("pbFlow"));
    pbFlow->setToolTip(QStringLiteral("Filling before automatic cleaning"));
    pbFlow->setRange(0, kMaxLines);
    pbFlow->setValue(0);
    pbFlow->setTextVisible(false);

    connect(WindowLog, &QPlainTextEdit::textChanged, this, &SentCommandsWindow::WindowLogChange);
    connect(ClrButton, &QPushButton::clicked, this, &SentCommandsWindow::ClrButtonClick);
    connect(ChMode, &QCheckBox::clicked, this, &SentCommandsWindow::showSendModeClicked);
    m_showSoon.setSingleShot(true);
    m_showSoon.setInterval(0);
    connect(&m_showSoon, &QTimer::timeout, this, &SentCommandsWindow::showPending);

    resize(kDesignSize);
    // Lays the children out now, at design size, without waiting for a resize event.
    FormCanResize(kDesignSize);
    WindowLog->clear();
}

int SentCommandsWindow::lineCount() const {
    // An empty QPlainTextEdit still has one block, so emptiness is tested first and an empty list
    // counts 0, not 1.
    return WindowLog->document()->isEmpty() ? 0 : WindowLog->blockCount();
}

void SentCommandsWindow::showWindow(bool showSendMode) {
    if (isVisible())
        raise();
    show();
    ChMode->setChecked(showSendMode);
    pbFlow->setRange(0, kMaxLines);
}

void SentCommandsWindow::takeLook(const QPalette& palette, const QFont& font) {
    QPalette p = WindowLog->palette();
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Text})
        p.setColor(role, palette.color(role));
    WindowLog->setPalette(p);
    WindowLog->setFont(font);
}

void SentCommandsWindow::addLine(const QString& line) {
    m_pending << line;
    // Restarting the zero-interval timer gathers every line added before the event loop runs again
    // into one showPending call.
    m_showSoon.start();
}

// The limit as if every line had come alone: where the list would pass it, it is emptied,
// so only the lines after the last such point are shown.
void SentCommandsWindow::showPending() {
    int count = lineCount();
    qsizetype keepFrom = 0;
    bool empty = false;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        // Example: 498 lines shown and 5 waiting: counts go 499, 500, then 501 passes the limit,
        // so count resets and keepFrom becomes 3; the last two lines count 1 and 2, the list is
        // cleared and those two are appended.
        if (++count > kMaxLines) {
            count = 0;
            keepFrom = i + 1;
            empty = true;
        }
    }
    const QStringList shown = m_pending.mid(keepFrom);
    m_pending.clear();
    if (empty)
        WindowLog->clear();
    if (!shown.isEmpty())
        WindowLog->appendPlainText(shown.join(QLatin1Char('\n')));
    pbFlow->setValue(lineCount());
}

void SentCommandsWindow::WindowLogChange() {
    // Runs on every text change, including edits typed into the list, and empties the list once it
    // passes kMaxLines.
    if (lineCount() > kMaxLines)
        WindowLog->clear();
    pbFlow->setValue(lineCount());
}

void SentCommandsWindow::ClrButtonClick() {
    m_pending.clear(); // sent before the click: cleared with the rest
    m_showSoon.stop();
    WindowLog->clear();
    pbFlow->setValue(0);
}

void SentCommandsWindow::done(int result) {
    QDialog::done(result);
    emit FormClose();
}

void SentCommandsWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormCanResize(event->size());
}

// The design's distances to the right and bottom edges are kept: the list takes
// every change of size, the bar every change of width.
void SentCommandsWindow::FormCanResize(const QSize& size) {
    const int dw = size.width() - kDesignSize.width();
    // Example: at 700 by 400, dw is 101 and dh 27: the list becomes 700 by 361, Clear moves to
    // (609, 369), the check box to (8, 373) and the bar to (148, 373) with width 449.
    const int dh = size.height() - kDesignSize.height();
    WindowLog->setGeometry(kWindowLog.adjusted(0, 0, dw, dh));
    ClrButton->setGeometry(kClrButton.translated(dw, dh));
    ChMode->setGeometry(kChMode.translated(0, dh));
    pbFlow->setGeometry(kPbFlow.translated(0, dh).adjusted(0, 0, dw, 0));
}
