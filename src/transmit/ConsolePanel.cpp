/*
 * Creates the console row's widgets on the given panel and relays edits of the command and tail
 * lines as commandChanged and tailChanged. The command line and the history list start at the
 * caller's left edge; everything else sits at fixed x positions. Both lists start hidden, and the
 * classes named as friends in the header work on the widgets directly. The accessors read and
 * write the lines' text. followWidth keeps the layout right when the panel widens by dw pixels.
 */
#include "transmit/ConsolePanel.h"

#include "ui/Colours.h"
#include "ui/HelpHover.h"
#include "ui/Look.h"
#include "ui/WidgetFactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <limits>

namespace {

// QLineEdit's own ceiling: its length is an int.
constexpr int kUnlimitedLine = std::numeric_limits<int>::max();
constexpr int kCommandWidth = 641;
constexpr int kTailLeft = 668;
constexpr int kCountersWidth = 261;

// Returns a bold copy of base at the given pixel size, so the label keeps its own font family
// while growing.
QFont sizedBold(const QFont& base, int pixelSize) {
    QFont f = base;
    f.setBold(true);
    f.setPixelSize(pixelSize);
    return f;
}

} // namespace

ConsolePanel::ConsolePanel(QWidget* p, int left) : QObject(p), m_left(left) {
    MainStrCmd = place<QLineEdit>(p, "MainStrCmd", QRect(left, 4, kCommandWidth, 24));
    // Neither line has a length limit of its own: a pasted firmware line or a long frame
    // must not be cut at the edit line's default of 32767 characters without a word.
    MainStrCmd->setMaxLength(kUnlimitedLine);
    LPlus = placeText<QLabel>(p, "LPlus", "+", QRect(652, 0, 14, 30));
    // The "+" between the two lines is drawn bold at 22 pixels.
    LPlus->setFont(sizedBold(LPlus->font(), 22));
    AddStrCmd = placeText<QLineEdit>(
        p, "AddStrCmd", "$0D", QRect(kTailLeft, 4, 176, 24),
        "Example: $0D$0A, *[XOR_8 (1..n)]$0D$0A. The list of algorithms for the counting of the "
        "control sum is controlled by pressing the \"Down arrow\".");
    AddStrCmd->setMaxLength(kUnlimitedLine);
    ButtonSend = placeText<QPushButton>(p, "ButtonSend", "Send Cmd", QRect(848, 4, 64, 24));
    Str2 = placeText<QLabel>(p, "Str2", QStringLiteral("↓"), QRect(916, 6, 16, 20));
    StaticText3 = placeText<QLabel>(p, "StaticText3", "TX: 0 RX: 0",
                                    QRect(kTailLeft, 33, kCountersWidth, 18));
    BTResetCnt = placeText<QPushButton>(p, "BTResetCnt", "R", QRect(908, 32, 22, 20));
    // The history list sits under the command line at the same left edge and width, hidden until
    // it is opened.
    FastOldCmd = place<QListWidget>(p, "FastOldCmd", QRect(left, 30, kCommandWidth, 226));
    FastOldCmd->setVisible(false);
    LBTail = place<QListWidget>(p, "LBTail", QRect(kTailLeft, 56, 261, 234));
    LBTail->setVisible(false);
    HelpHover::offersHelp(MainStrCmd);
    HelpHover::offersHelp(AddStrCmd);
    HelpHover::clearsHelp(ButtonSend);
    connect(MainStrCmd, &QLineEdit::textChanged, this, &ConsolePanel::commandChanged);
    connect(AddStrCmd, &QLineEdit::textChanged, this, &ConsolePanel::tailChanged);
}

QString ConsolePanel::command() const {
    return MainStrCmd->text();
}

QString ConsolePanel::tail() const {
    return AddStrCmd->text();
}

void ConsolePanel::setCommand(const QString& text) {
    MainStrCmd->setText(text);
}

// Unlike setCommand, this also moves the keyboard focus into the line.
void ConsolePanel::showCommand(const QString& text) {
    MainStrCmd->setText(text);
    MainStrCmd->setFocus();
}

void ConsolePanel::focusCommand() {
    MainStrCmd->setFocus();
}

void ConsolePanel::setTail(const QString& text) {
    AddStrCmd->setText(text);
}

void ConsolePanel::focusSend() {
    ButtonSend->setFocus();
}

// At start the console uses the same background as the scheme.
void ConsolePanel::setStartBackground(const QColor& colour) {
    setSchemeBackground(colour);
}

// Only the two lines and the two lists take the colour; the labels and buttons keep their own.
void ConsolePanel::setSchemeBackground(const QColor& colour) {
    for (QWidget* w : {static_cast<QWidget*>(MainStrCmd), static_cast<QWidget*>(AddStrCmd),
                       static_cast<QWidget*>(FastOldCmd), static_cast<QWidget*>(LBTail)})
        Colours::setInputBackground(w, colour);
}

void ConsolePanel::setSchemeText(const QColor& colour) {
    for (QWidget* w : {static_cast<QWidget*>(MainStrCmd), static_cast<QWidget*>(AddStrCmd),
                       static_cast<QWidget*>(FastOldCmd), static_cast<QWidget*>(LBTail)})
        Look::setTextColour(w, colour);
}

// Example with dw = 50: the command line grows to 691 pixels, and the tail line moves to x 718.
// The counters and the template list are placed after the loop because they take the tail's new x.
void ConsolePanel::followWidth(int dw) {
    MainStrCmd->setGeometry(m_left, MainStrCmd->y(), kCommandWidth + dw, MainStrCmd->height());
    const std::pair<QWidget*, int> moving[] = {
        {LPlus, 652}, {AddStrCmd, kTailLeft}, {ButtonSend, 848}, {BTResetCnt, 908}, {Str2, 916}};
    for (const auto& [w, left] : moving)
        w->move(left + dw, w->y());
    StaticText3->setGeometry(AddStrCmd->x(), StaticText3->y(), kCountersWidth,
                             StaticText3->height());
    LBTail->move(AddStrCmd->x(), LBTail->y());
    // The history list's width is read after the command line was resized, so both end up equally
    // wide.
    FastOldCmd->resize(MainStrCmd->width(), FastOldCmd->height());
}
