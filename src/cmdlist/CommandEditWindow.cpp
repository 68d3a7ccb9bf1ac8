/*
 * A modal dialog for editing one command and its help line. Texts come in through setTexts and are
 * held in m_texts. Each time the dialog is shown they are copied into the two edit lines, and the
 * save button copies each line back only if it fits. A line turns red when it grows too long or
 * when a key is refused. On resize, the lines and the button stretch by however much the dialog
 * has grown since it was built.
 */
#include "cmdlist/CommandEditWindow.h"

#include "cmdlist/CmdListView.h"
#include "cmdlist/LineEvents.h"
#include "core/CmdListInput.h"
#include "ui/Colours.h"
#include "ui/WidgetFactory.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

CommandEditWindow::CommandEditWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("TForm8"));
    setWindowTitle(QStringLiteral("Command Edit"));
    QFont compact = font();
    compact.setPixelSize(11);
    setFont(compact);

    Command = placeText<QLabel>(this, "Command", QStringLiteral("Cmd:"), QRect(8, 10, 60, 21));
    Label1 = placeText<QLabel>(this, "Label1", QStringLiteral("Help:"), QRect(8, 38, 60, 21));
    for (QLabel* label : {Command, Label1}) {
        QFont f = label->font();
        f.setBold(true);
        f.setPointSize(10);
        label->setFont(f);
    }
    Cmd = place<QLineEdit>(this, "Cmd", QRect(70, 8, 669, 23));
    Help = place<QLineEdit>(this, "Help", QRect(70, 36, 669, 23));
    btn1 = placeText<QPushButton>(this, "btn1", QStringLiteral("Save and exit"),
                                  QRect(70, 66, 669, 56));
    // Enter in a line does not save: only the button does.
    btn1->setAutoDefault(false);
    for (QLineEdit* line : {Cmd, Help}) {
        line->setFrame(false);
        connect(line, &QLineEdit::textChanged, this, [this, line] { markLength(line); });
        // Returning false lets the key through when editLineAcceptsKey allows it at the line's
        // current length. Otherwise the line turns red and returning true swallows the key, so the
        // text never changes.
        attachLineEvents(line, {.keyPress = [this, line](QChar key) {
                             if (CmdListInput::editLineAcceptsKey(line->text().size(), key))
                                 return false;
                             Colours::setInputBackground(line, Colours::kRed);
                             return true;
                         }});
    }
    connect(btn1, &QPushButton::clicked, this, &CommandEditWindow::btn1Click);

    // The sizes recorded here are the base that resizeEvent measures growth from. The
    // m_createdLineWidth > 0 guard there skips any resize that comes before these values are set.
    resize(748, 131);
    m_createdSize = size();
    m_createdLineWidth = Cmd->width();
    m_createdButtonSize = btn1->size();
}

void CommandEditWindow::markLength(QLineEdit* line) {
    // Runs on every text change, including the setText calls in FormActivate. A line that fits
    // gets the list window's colour back, which clears an earlier red from a refused key.
    Colours::setInputBackground(line, CmdListInput::editLineFits(line->text())
                                          ? CmdListView::windowColour()
                                          : Colours::kRed);
}

void CommandEditWindow::setTexts(const QString& command, const QString& help) {
    m_texts.SetEditCmd(command);
    m_texts.SetEditHelp(help);
}

void CommandEditWindow::FormActivate() {
    Cmd->setText(m_texts.GetEditCmd());
    Help->setText(m_texts.GetEditHelp());
    // The command line gets the focus, so typing starts there.
    Cmd->setFocus(Qt::OtherFocusReason);
}

void CommandEditWindow::btn1Click() {
    // A line too long for the list stays out; the text keeps what it had.
    if (CmdListInput::editLineFits(Cmd->text()))
        m_texts.SetEditCmd(Cmd->text());
    if (CmdListInput::editLineFits(Help->text()))
        m_texts.SetEditHelp(Help->text());
    accept();
}

void CommandEditWindow::showEvent(QShowEvent* event) {
    // The dialog is centred and refilled from m_texts on every show, so text typed in an earlier
    // run but not saved is thrown away.
    centreOnScreen(this);
    FormActivate();
    QDialog::showEvent(event);
}

void CommandEditWindow::resizeEvent(QResizeEvent* event) {
    // Growth is measured from the constructed size. Example: a dialog widened from 748 to 848
    // gives growth 100, so both lines become 669 + 100 = 769 wide and the button 769 wide as well.
    const QSize growth = event->size() - m_createdSize;
    if (m_createdLineWidth > 0) {
        for (QLineEdit* line : {Cmd, Help})
            line->resize(m_createdLineWidth + growth.width(), line->height());
        btn1->resize(m_createdButtonSize.width() + growth.width(),
                     m_createdButtonSize.height() + growth.height());
    }
    QDialog::resizeEvent(event);
}
