/*
 * Builds the dialog that edits one macro's name, command line and twelve help lines through a
 * MacroEditorHost. The fields are loaded from the host whenever the dialog is shown or activated
 * again, and each keystroke that changes a field is written straight back to the host. Enter and
 * Backspace move the focus between the fields through a key filter, and the fields widen with the
 * dialog.
 */
#include "macros/MacroEditorWindow.h"

#include "macros/MacroEditorHost.h"
#include "ui/WidgetFactory.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kFieldLeft = 8;
constexpr int kFieldWidth = 361;
constexpr int kNameLimit = 50;
constexpr int kCommandLimit = 250;
constexpr int kHelpLimit = 50;

QLineEdit* field(QWidget* parent, const QString& name, const QRect& rect, int maxLength) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setGeometry(rect);
    e->setMaxLength(maxLength);
    return e;
}

void label(QWidget* parent, const QString& name, const QString& text, int top) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(kFieldLeft, top);
    l->adjustSize();
}
} // namespace

MacroEditorWindow::MacroEditorWindow(QWidget* parent, MacroEditorHost& host)
    : QDialog(parent), m_host(host) {
    setObjectName(QStringLiteral("TFormEditHelpCmd"));
    setWindowTitle(QStringLiteral("Macros Editer"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    resize(kDesignWidth, kDesignHeight);

    label(this, QStringLiteral("Label1"), QStringLiteral("Name"), 4);
    CmdName =
        field(this, QStringLiteral("CmdName"), QRect(kFieldLeft, 20, kFieldWidth, 19), kNameLimit);
    QFont bold = CmdName->font();
    bold.setBold(true);
    CmdName->setFont(bold);
    label(this, QStringLiteral("Label2"), QStringLiteral("Command line"), 48);
    CmdData = field(this, QStringLiteral("CmdData"), QRect(kFieldLeft, 64, kFieldWidth, 19),
                    kCommandLimit);
    label(this, QStringLiteral("Label3"), QStringLiteral("Command Description"), 96);

    QFont helpFont = font();
    helpFont.setBold(true);
    helpFont.setPixelSize(13);
    for (int i = 1; i <= 12; ++i) {
        QLineEdit* e = field(this, QStringLiteral("Edit%1").arg(i),
                             QRect(kFieldLeft, 112 + 20 * (i - 1), kFieldWidth, 22), kHelpLimit);
        e->setFont(helpFont);
        e->setProperty("tag", i);
        connect(e, &QLineEdit::textEdited, this,
                [this, i](const QString& text) { EditChange(i, text); });
        HelpEdits[size_t(i - 1)] = e;
    }

    // Only typing stores: filling a field that holds less than the store must not cut
    // the stored text.
    connect(CmdName, &QLineEdit::textEdited, this, &MacroEditorWindow::CmdNameChange);
    connect(CmdData, &QLineEdit::textEdited, this, &MacroEditorWindow::CmdDataChange);

    QWidget* previous = nullptr;
    // The help lines come first in the tab order, then name and command; all fourteen fields take
    // the key filter.
    for (QLineEdit* e : {HelpEdits[0], HelpEdits[1], HelpEdits[2], HelpEdits[3], HelpEdits[4],
                         HelpEdits[5], HelpEdits[6], HelpEdits[7], HelpEdits[8], HelpEdits[9],
                         HelpEdits[10], HelpEdits[11], CmdName, CmdData}) {
        e->installEventFilter(this);
        if (previous)
            setTabOrder(previous, e);
        previous = e;
    }
}

void MacroEditorWindow::FormActivate() {
    // Runs on each show and each activation, so the fields always start from the host's current
    // text.
    const int list = m_host.GetCurrentList();
    const int k = m_host.EditCmdIndex();
    CmdName->setText(m_host.GetCmdName(list, k));
    CmdData->setText(m_host.GetCmdData(list, k));
    for (int i = 1; i <= 12; ++i)
        HelpEdits[size_t(i - 1)]->setText(m_host.helpLine(i));
    CmdName->setFocus();
}

void MacroEditorWindow::CmdNameChange(const QString& text) {
    m_host.SetCmdName(m_host.GetCurrentList(), m_host.EditCmdIndex(), text);
}

void MacroEditorWindow::CmdDataChange(const QString& text) {
    m_host.SetCmdData(m_host.GetCurrentList(), m_host.EditCmdIndex(), text);
}

void MacroEditorWindow::EditChange(int i, const QString& text) {
    m_host.setHelpLine(i, text);
}

bool MacroEditorWindow::fieldKeyPress(QLineEdit* f, int key) {
    const int help = f->property("tag").toInt(); // 1..12 for the help lines, else 0
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (f == CmdName)
            CmdData->setFocus();
        else if (f == CmdData)
            HelpEdits[0]->setFocus();
        else if (help < 12)
            HelpEdits[size_t(help)]->setFocus();
        else
            accept();
        return true;
    }
    if (key == Qt::Key_Backspace && f->text().isEmpty() && f != CmdName) {
        if (f == CmdData)
            CmdName->setFocus();
        else if (help == 1)
            CmdData->setFocus();
        else
            HelpEdits[size_t(help - 2)]->setFocus();
    }
    return false;
}

bool MacroEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    // The filter is installed only on the fourteen line edits, so watched is always one of them.
    return fieldKeyPress(static_cast<QLineEdit*>(watched), static_cast<QKeyEvent*>(event)->key());
}

void MacroEditorWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    centreOnScreen(this);
    FormActivate();
}

void MacroEditorWindow::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void MacroEditorWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    FormCanResize();
}

void MacroEditorWindow::FormCanResize() {
    if (!CmdName)
        return; // the first resize comes before the fields exist
    // The fields grow by the dialog's width beyond the design width: at a width of 498 they are
    // 361 + 100 = 461 wide.
    const int width = kFieldWidth + (this->width() - kDesignWidth);
    CmdName->resize(width, CmdName->height());
    CmdData->resize(width, CmdData->height());
    for (QLineEdit* e : HelpEdits)
        e->resize(width, e->height());
}
