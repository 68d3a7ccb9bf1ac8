#include "transmit/FileSendPanel.h"

#include "core/FileSender.h"
#include "ui/Colours.h"
#include "ui/WidgetFactory.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
constexpr int kButtonLeft = 758;
} // namespace

FileSendPanel::FileSendPanel(QWidget* panel, QWidget* statistics) : QObject(panel) {
    SendFileLavel =
        placeText<QLabel>(statistics, "SendFileLavel",
                          QString::fromLatin1(FileSender::InitialProgress), QRect(6, 70, 248, 17));
    FileNameMemo = place<QPlainTextEdit>(statistics, "FileNameMemo", QRect(6, 90, 248, 96));
    FileNameMemo->setReadOnly(true);
    Button49 =
        placeText<QPushButton>(panel, "Button49", QString::fromLatin1(FileSender::IdleCaption),
                               QRect(kButtonLeft, 258, 86, 28));
}

void FileSendPanel::setButtonShown(bool shown) {
    Button49->setVisible(shown);
}

void FileSendPanel::setStartBackground(const QColor& colour) {
    Colours::setInputBackground(FileNameMemo, colour);
}

void FileSendPanel::followWidth(int dw) {
    Button49->move(kButtonLeft + dw, Button49->y());
}
