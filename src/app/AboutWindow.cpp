/*
 * Builds the about dialog as one grid: a title and a description spanning both columns, a row for
 * each contact with a button that copies that contact's text, a row for each of the two
 * directories with an Open button, and a hidden note at the bottom. showDirectories fills in the
 * directory labels and the paths that the Open buttons read. openDirectory passes a path to the
 * replaceable openFolder callback and shows the note only when that call returns false.
 */
#include "app/AboutWindow.h"

#include "core/AppInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

bool openWithDesktop(const QString& dir) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}

// A log directory may be stored as typed, relative to where the program was started.
QString absolute(const QString& dir) {
    return QDir(dir).absolutePath();
}

} // namespace

// openFolder starts out as the desktop opener, but it is a public std::function, so it can be
// swapped before any click; openDirectory does nothing while it is empty.
AboutWindow::AboutWindow(QWidget* parent) : QDialog(parent), openFolder(openWithDesktop) {
    setObjectName(QStringLiteral("TInfo"));
    setWindowTitle(QStringLiteral("Info"));

    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(AppInfo::windowTitle(), this);
    title->setObjectName(QStringLiteral("LTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    grid->addWidget(title, 0, 0, 1, 2, Qt::AlignHCenter);

    auto* description = new QLabel(AppInfo::description(), this);
    description->setObjectName(QStringLiteral("LDescription"));
    grid->addWidget(description, 1, 0, 1, 2, Qt::AlignHCenter);

    const QStringList contacts = {AppInfo::issuesContact(), AppInfo::projectContact()};
    int row = 2;
    for (const QString& line : contacts) {
        auto* label = new QLabel(line, this);
        // Names count from 1: the first contact sits in row 2 and gets LContact1 and BtCopy1, the
        // second gets LContact2 and BtCopy2.
        label->setObjectName(QStringLiteral("LContact%1").arg(row - 1));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* copy = new QPushButton(QStringLiteral("Copy"), this);
        copy->setObjectName(QStringLiteral("BtCopy%1").arg(row - 1));
        connect(copy, &QPushButton::clicked, this,
                [line] { QApplication::clipboard()->setText(line); });
        grid->addWidget(label, row, 0);
        grid->addWidget(copy, row, 1);
        ++row;
    }

    // Two "Open" buttons side by side need names of their own for screen readers.
    const auto addDirectoryRow = [&](const char* labelName, const char* buttonName,
                                     const QString& accessible, QString* path) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* open = new QPushButton(QStringLiteral("Open"), this);
        open->setObjectName(QString::fromLatin1(buttonName));
        open->setAccessibleName(accessible);
        // The button captures a pointer to the member rather than its text, so each click reads
        // whatever showDirectories stored last.
        connect(open, &QPushButton::clicked, this, [this, path] { openDirectory(*path); });
        grid->addWidget(label, row, 0);
        grid->addWidget(open, row, 1);
        ++row;
        return label;
    };
    m_workDir =
        addDirectoryRow("LWorkDir", "BtOpenWorkDir",
                        QStringLiteral("Open the directory of the stored files"), &m_workPath);
    m_logDir = addDirectoryRow("LLogDir", "BtOpenLogDir",
                               QStringLiteral("Open the directory of the log files"), &m_logPath);
    // Said in the window, where the user looks after a click that showed nothing.
    m_openNote = new QLabel(this);
    m_openNote->setObjectName(QStringLiteral("LOpenNote"));
    m_openNote->setAccessibleName(QStringLiteral("File manager note"));
    m_openNote->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openNote->setWordWrap(true);
    m_openNote->hide();
    grid->addWidget(m_openNote, row, 0, 1, 2);
}

void AboutWindow::openDirectory(const QString& path) {
    // m_workPath and m_logPath stay empty until showDirectories runs, so a click before then opens
    // nothing.
    if (!openFolder || path.isEmpty())
        return;
    const bool opened = openFolder(path);
    // A success clears the text and hides the note, so the message from an earlier failed click
    // does not linger.
    m_openNote->setText(opened ? QString()
                               : QStringLiteral("No file manager could be started to show %1. "
                                                "Copy the path from here.")
                                     .arg(path));
    m_openNote->setVisible(!opened);
}

void AboutWindow::showDirectories(const QString& workDir, const QString& logDir) {
    // A relative path is resolved against the process's current directory, so the label shows the
    // same path that Open hands to the file manager.
    m_workPath = absolute(workDir);
    m_logPath = absolute(logDir);
    m_workDir->setText(QStringLiteral("Stored files: %1").arg(m_workPath));
    m_logDir->setText(QStringLiteral("Log files: %1").arg(m_logPath));
}
