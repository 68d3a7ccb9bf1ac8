/*
 * Creates the file-send widgets on two parents. The progress label and the read-only file-name box
 * go on the statistics panel, and the send button goes on the main panel. The button carries the
 * protocol transfers as its context menu, with a separator between the send and receive entries.
 * The controller connects to the pointers stored here.
 */
#include "transmit/FileSendPanel.h"

#include "core/FileSender.h"
#include "ui/Colours.h"
#include "ui/WidgetFactory.h"

#include <QAction>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int kButtonLeft = 758;
} // namespace

FileSendPanel::FileSendPanel(QWidget* panel, QWidget* statistics) : QObject(panel) {
    // The label and the button start with the texts FileSender defines, the same ones the
    // controller sets later.
    SendFileLavel =
        placeText<QLabel>(statistics, "SendFileLavel",
                          QString::fromLatin1(FileSender::InitialProgress), QRect(6, 70, 248, 17));
    FileNameMemo = place<QPlainTextEdit>(statistics, "FileNameMemo", QRect(6, 90, 248, 96));
    FileNameMemo->setReadOnly(true);
    Button49 =
        placeText<QPushButton>(panel, "Button49", QString::fromLatin1(FileSender::IdleCaption),
                               QRect(kButtonLeft, 258, 86, 28));
    // The transfers live in the button's context menu, so that the window's design and its
    // tab order stay as they are.
    Button49->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Each action is created as a child of the button, so it lives as long as the button, and it
    // gets an object name.
    const auto entry = [this](const char* name, const QString& text) {
        auto* action = new QAction(text, Button49);
        action->setObjectName(QString::fromLatin1(name));
        Button49->addAction(action);
        return action;
    };
    SendXmodem = entry("SendXmodem", QStringLiteral("Send with XMODEM..."));
    SendXmodem1K = entry("SendXmodem1K", QStringLiteral("Send with XMODEM-1K..."));
    SendYmodem = entry("SendYmodem", QStringLiteral("Send with YMODEM..."));
    SendZmodem = entry("SendZmodem", QStringLiteral("Send with ZMODEM..."));
    auto* separator = new QAction(Button49);
    separator->setSeparator(true);
    Button49->addAction(separator);
    ReceiveXmodem = entry("ReceiveXmodem", QStringLiteral("Receive with XMODEM..."));
    ReceiveYmodem = entry("ReceiveYmodem", QStringLiteral("Receive with YMODEM..."));
    ReceiveZmodem = entry("ReceiveZmodem", QStringLiteral("Receive with ZMODEM..."));
}

void FileSendPanel::setButtonShown(bool shown) {
    Button49->setVisible(shown);
}

void FileSendPanel::setStartBackground(const QColor& colour) {
    Colours::setInputBackground(FileNameMemo, colour);
}

void FileSendPanel::followWidth(int dw) {
    // Only the button moves with the width; the label and the name box are not touched here.
    Button49->move(kButtonLeft + dw, Button49->y());
}
