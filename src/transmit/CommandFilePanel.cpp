/*
 * Builds the command-file controls on the given panel and keeps them in place. There are three:
 * the file button, the list of lines at the caller's left edge, and the start button. The list and
 * the start button start hidden, and other code shows them. When the panel's width changes,
 * followWidth shifts both buttons by that change and widens the list by the same amount.
 */
#include "transmit/CommandFilePanel.h"

#include "ui/CaptionFit.h"
#include "ui/Colours.h"
#include "ui/HelpHover.h"
#include "ui/Look.h"
#include "ui/WidgetFactory.h"

#include <QListWidget>
#include <QPushButton>

namespace {
constexpr int kFileButtonLeft = 564;
constexpr int kSendStartLeft = 668;
constexpr int kListWidth = 641;
} // namespace

CommandFilePanel::CommandFilePanel(QWidget* p, int left) : QObject(p), m_left(left) {
    ButtonReadFile = placeText<QPushButton>(p, "ButtonReadFile", "Command file",
                                            QRect(kFileButtonLeft, 32, 85, 28));
    OldCmdList = place<QListWidget>(p, "OldCmdList", QRect(left, 64, kListWidth, 193));
    OldCmdList->setVisible(false);
    SendStart =
        placeText<QPushButton>(p, "SendStart", "Cmd from file", QRect(kSendStartLeft, 258, 86, 28));
    SendStart->setVisible(false);
    HelpHover::clearsHelp(ButtonReadFile);
    HelpHover::clearsHelp(SendStart);
    // Both captions the button switches between are passed, not only the one it shows now.
    CaptionFit::fit(ButtonReadFile, {QStringLiteral("Command file"), QStringLiteral("Macros")});
}

void CommandFilePanel::setFileButtonShown(bool shown) {
    ButtonReadFile->setVisible(shown);
}

void CommandFilePanel::setSchemeBackground(const QColor& colour) {
    Colours::setInputBackground(OldCmdList, colour);
}

void CommandFilePanel::setSchemeText(const QColor& colour) {
    Look::setTextColour(OldCmdList, colour);
}

// dw is the change in width. For example, dw = 100 puts the file button at x 664, the start button
// at 768 and the list at 741 wide, with the list's left edge unchanged.
void CommandFilePanel::followWidth(int dw) {
    ButtonReadFile->move(kFileButtonLeft + dw, ButtonReadFile->y());
    SendStart->move(kSendStartLeft + dw, SendStart->y());
    OldCmdList->setGeometry(m_left, OldCmdList->y(), kListWidth + dw, OldCmdList->height());
}
