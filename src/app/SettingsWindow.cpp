/*
 * A fixed-size dialog that edits the three working directories in the main settings record, plus
 * the traffic code page and the ANSI colour flag in the extra settings. openSettings loads the
 * fields from both records, runs the dialog modally through the modal host and then clears the
 * field marks. "Save and Exit" stores each directory that fits the length limit and always stores
 * the code page and colours. It closes the window only when all three directories fit. A refused
 * directory field turns red until the user types in it or clicks it.
 */
#include "app/SettingsWindow.h"

#include "core/ExtraSettings.h"
#include "core/MainSettings.h"
#include "ui/Colours.h"
#include "ui/IModalHost.h"
#include "ui/WidgetFactory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Bold copies of the label's own font. The rows sit 24 pixels apart, at tops 12, 36, 60 and 84,
// and line up with the edits and buttons placed at the same tops.
QLabel* boldLabel(QWidget* parent, const char* name, const QString& text, int top) {
    auto* label = placeText<QLabel>(parent, name, text, QRect(8, top, 134, 21));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

} // namespace

SettingsWindow::SettingsWindow(QWidget* parent, MainSettings& settings, ExtraSettings& extra,
                               IModalHost& modal)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_settings(settings), m_extra(extra), m_modal(modal) {
    setObjectName(QStringLiteral("TSettings"));
    setWindowTitle(QStringLiteral("Settings"));
    setAttribute(Qt::WA_WindowPropagation); // the main window's compact font
    // The code page's row goes below the directories and above "Save and Exit", in
    // place and in the tab order, so the button that closes the window comes last.
    setFixedSize(654, 142);

    lbl1 = boldLabel(this, "lbl1", QStringLiteral("Log files dir:"), 12);
    lbl2 = boldLabel(this, "lbl2", QStringLiteral("Command files dir:"), 36);
    lbl3 = boldLabel(this, "lbl3", QStringLiteral("Data files dir:"), 60);
    EdtDirLog = place<QLineEdit>(this, "EdtDirLog", QRect(144, 12, 421, 21));
    EditDirCmd = place<QLineEdit>(this, "EditDirCmd", QRect(144, 36, 421, 21));
    EditDirSendFile = place<QLineEdit>(this, "EditDirSendFile", QRect(144, 60, 421, 21));
    BTDirLog =
        placeText<QPushButton>(this, "BTDirLog", QStringLiteral("..."), QRect(568, 12, 77, 21));
    BTDirCmd =
        placeText<QPushButton>(this, "BTDirCmd", QStringLiteral("..."), QRect(568, 36, 77, 21));
    BTDirSendFile = placeText<QPushButton>(this, "BTDirSendFile", QStringLiteral("..."),
                                           QRect(568, 60, 77, 21));
    LblCodePage = boldLabel(this, "LblCodePage", QStringLiteral("Code page:"), 84);
    CBCodePage =
        place<QComboBox>(this, "CBCodePage", QRect(144, 84, 161, 21),
                         QStringLiteral("How text is sent, shown and written to log files; "
                                        "the stored files stay in Windows-1251"));
    // Each row carries its Charset as an integer, so FormActivate can find the row with findData
    // and storeCodePage can turn it back into a Charset.
    for (Charset c : {Charset::Windows1251, Charset::Utf8, Charset::Latin1})
        CBCodePage->addItem(Charsets::name(c), QVariant::fromValue(int(c)));
    CBCodePage->setAccessibleName(QStringLiteral("Code page"));
    LblCodePage->setBuddy(CBCodePage);
    DeviceColours = placeText<QCheckBox>(
        this, "DeviceColours", QStringLiteral("ANSI colours"), QRect(320, 84, 245, 21),
        QStringLiteral("Draw the colours a device asks for with ANSI escape sequences, and "
                       "leave the sequences out of the text windows; the hex windows and the "
                       "log file keep every byte"));
    DeviceColours->setAccessibleName(QStringLiteral("ANSI colours"));

    sendAnsBT1 = placeText<QPushButton>(this, "sendAnsBT1", QStringLiteral("Save and Exit"),
                                        QRect(4, 111, 641, 25));
    // As the dialog's default button, it is also pressed by Enter in any of the line edits.
    sendAnsBT1->setDefault(true);

    // The record's limit is checked on saving; the lines themselves take any length.
    for (QLineEdit* edit : {EdtDirLog, EditDirCmd, EditDirSendFile}) {
        edit->setMaxLength(32767);
        // Typing in a field refused earlier clears its red background.
        connect(edit, &QLineEdit::textChanged, this,
                [edit] { Colours::resetInputBackground(edit); });
        // The filter in eventFilter clears the red background on a mouse click as well.
        edit->installEventFilter(this);
    }
    connect(BTDirLog, &QPushButton::clicked, this, &SettingsWindow::BTDirLogClick);
    connect(BTDirCmd, &QPushButton::clicked, this, &SettingsWindow::BTDirCmdClick);
    connect(BTDirSendFile, &QPushButton::clicked, this, &SettingsWindow::BTDirSendFileClick);
    connect(sendAnsBT1, &QPushButton::clicked, this, &SettingsWindow::sendAnsBT1Click);
}

// openChanged(true) goes out before the fields are loaded, and FormClose sends false after
// runDialog returns, whether the dialog was accepted or closed.
void SettingsWindow::openSettings() {
    emit openChanged(true);
    FormActivate();
    m_modal.runDialog(this);
    FormClose();
}

// Every opening starts from the record: edits that were not saved are gone.
void SettingsWindow::FormActivate() {
    EdtDirLog->setText(m_settings.LogDir());
    EditDirCmd->setText(m_settings.CmdDir());
    EditDirSendFile->setText(m_settings.DataDir());
    // A stored charset missing from the list makes findData return -1, which leaves no row chosen.
    CBCodePage->setCurrentIndex(CBCodePage->findData(int(m_extra.trafficCharset())));
    DeviceColours->setChecked(m_extra.deviceColours());
}

void SettingsWindow::chooseInto(QLineEdit* edit, const QString& prompt) {
    // An empty path means the folder dialog was cancelled, and the field keeps its text.
    QString path = m_modal.chooseFolder(this, prompt, QString());
    if (path.isEmpty())
        return;
    // For example, "/home/u/logs" becomes "/home/u/logs/", while a path that already ends in '/'
    // is kept as it is.
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    edit->setText(path);
}

void SettingsWindow::BTDirLogClick() {
    chooseInto(EdtDirLog, QStringLiteral("Directory for log files"));
}

void SettingsWindow::BTDirCmdClick() {
    chooseInto(EditDirCmd, QStringLiteral("Directory for commands files"));
}

void SettingsWindow::BTDirSendFileClick() {
    chooseInto(EditDirSendFile, QStringLiteral("Directory for data files"));
}

// Text of kLongPath characters or more is refused: the field turns red, a message is shown and the
// record keeps its old value. Shorter text goes into the record through the given setter.
bool SettingsWindow::storeIfShort(QLineEdit* edit, void (MainSettings::*store)(const QString&)) {
    if (edit->text().size() >= kLongPath) {
        Colours::setInputBackground(edit, Colours::kRed);
        m_modal.showMessage(QStringLiteral("Long directory path"));
        return false;
    }
    (m_settings.*store)(edit->text());
    return true;
}

void SettingsWindow::sendAnsBT1Click() {
    bool ok = storeIfShort(EdtDirLog, &MainSettings::setLogDir);
    // The call comes before "&& ok" so every field is checked and reported even after an earlier
    // one fails. Writing ok && storeIfShort(...) would skip the later ones.
    ok = storeIfShort(EditDirCmd, &MainSettings::setCmdDir) && ok;
    ok = storeIfShort(EditDirSendFile, &MainSettings::setDataDir) && ok;
    // Runs even when a directory was refused. The dialog then stays open with the red field
    // showing.
    storeCodePage();
    if (ok)
        accept();
}

// Kept apart from the directories' record; a path refused there does not hold it back.
void SettingsWindow::storeCodePage() {
    const auto charset = Charset(CBCodePage->currentData().toInt());
    // A failed write is reported with the file's name, but the charset is still announced, so the
    // run uses it.
    if (!m_extra.setTrafficCharset(charset))
        m_modal.showMessage(QStringLiteral("The code page could not be saved in ") +
                            m_extra.fileName());
    emit trafficCharsetChosen(charset);
    const bool colours = DeviceColours->isChecked();
    if (!m_extra.setDeviceColours(colours))
        m_modal.showMessage(QStringLiteral("The colour setting could not be saved in ") +
                            m_extra.fileName());
    emit deviceColoursChosen(colours);
}

void SettingsWindow::FormClose() {
    emit openChanged(false);
    // Clears the red marks so the next opening, which reloads the fields from the record, starts
    // unmarked.
    for (QLineEdit* edit : {EdtDirLog, EditDirCmd, EditDirSendFile})
        Colours::resetInputBackground(edit);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only mouse presses on the watched line edits are handled. The event is then passed on to the
    // base class, not consumed.
    if (event->type() == QEvent::MouseButtonPress)
        if (auto* edit = qobject_cast<QLineEdit*>(watched))
            Colours::resetInputBackground(edit);
    return QDialog::eventFilter(watched, event);
}
