#include "receive/LogFileControl.h"

#include "core/LogFileName.h"
#include "core/MainSettings.h"
#include "receive/LogBar.h"
#include "receive/LogFileLine.h"
#include "session/Session.h"
#include "ui/IModalHost.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QUrl>

namespace {
// The dialog's filter "Log files|*.txt", in the form the file dialog reads.
const QString kLogFilter = QStringLiteral("Log files (*.txt)");

void openWithDesktop(const QString& path) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}
} // namespace

LogFileControl::LogFileControl(LogBar& bar, LogFileLine& line, Session& session,
                               MainSettings& settings, IModalHost& modal,
                               const QString& fallbackDir, QObject* parent)
    : QObject(parent), openInEditor(openWithDesktop), m_bar(bar), m_line(line), m_session(session),
      m_settings(settings), m_modal(modal), m_fallbackDir(fallbackDir) {
    connect(&m_session, &Session::logFileFailed, this, &LogFileControl::writeFailed);
    connect(m_bar.StartLog, &QPushButton::clicked, this, &LogFileControl::StartLogClick);
    connect(m_line.OpenLogBT, &QPushButton::clicked, this, &LogFileControl::OpenLogBTClick);
}

void LogFileControl::StartLogClick() {
    m_bar.StartLog->setEnabled(false);
    const auto enableAgain = qScopeGuard([this] { m_bar.StartLog->setEnabled(true); });

    if (m_file.writing) {
        stopLogging();
        emit finishedLogOffered();
        return;
    }

    m_file.prefix.clear();
    emit prefixAsked();
}

bool LogFileControl::startWithPrefix(const QString& prefix) {
    if (m_file.writing)
        return true;
    const QString problem = LogFileNaming::checkPrefix(prefix);
    if (!problem.isEmpty()) {
        m_modal.showMessage(problem);
        return false;
    }
    m_file.prefix = prefix;
    return beginLogging();
}

bool LogFileControl::beginLogging() {
    m_file.writing = true;
    m_bar.StartLog->setText(QStringLiteral("Stop"));
    if (!m_session.logFileOpen() && !createFile()) {
        // Nothing is being written, so the button must not offer "Stop".
        m_file.writing = false;
        m_bar.StartLog->setText(QStringLiteral("Start"));
        return false;
    }
    m_line.STLog->setText(QStringLiteral("Log is written to file ") + m_file.path);
    return true;
}

void LogFileControl::openFinishedLog() {
    if (openInEditor)
        openInEditor(m_file.path);
}

QString LogFileControl::logDirectory() const {
    // An empty directory means the working directory of the stored files, which is
    // where the user finds the program's own files, not wherever it was started from.
    const QString logDir = m_settings.LogDir();
    return logDir.isEmpty() ? m_fallbackDir : logDir;
}

bool LogFileControl::createFile() {
    const QDateTime now = clock();
    const LogFileNaming::Target target =
        LogFileNaming::resolve(logDirectory(), m_fallbackDir, m_file.prefix, now);
    if (target.wrongDirectory) {
        m_modal.showMessage(QString::fromLatin1(LogFileNaming::WrongDirectoryMessage));
        m_settings.setLogDir(target.logDir);
    }
    m_file.path = target.path;
    const QString error = m_session.startLogFile(target.path);
    if (!error.isEmpty()) {
        m_modal.showMessage(error);
        return false;
    }
    return true;
}

void LogFileControl::stopLogging() {
    m_file.writing = false;
    m_bar.StartLog->setText(QStringLiteral("Start"));
    m_line.STLog->setText(QStringLiteral("Logging stop (") + m_file.path + QLatin1Char(')'));
    closeFile();
}

void LogFileControl::closeFile() {
    const QString error = m_session.stopLogFile();
    if (!error.isEmpty())
        m_modal.showMessage(error);
}

// The session has closed the file with everything up to the failure; one report and
// the button back to "Start".
void LogFileControl::writeFailed(const QString& error) {
    if (m_file.writing)
        stopLogging();
    m_modal.showMessage(error);
}

void LogFileControl::closeAtShutdown() {
    if (m_session.logFileOpen())
        closeFile();
}

void LogFileControl::OpenLogBTClick() {
    // Starting at the last file selects it; otherwise the dialog opens in the log directory.
    const QString start = m_file.path.isEmpty() ? logDirectory() : m_file.path;
    const QString chosen = m_modal.chooseOpenFile(m_line.OpenLogBT->window(), start, kLogFilter);
    if (!chosen.isEmpty() && openInEditor)
        openInEditor(chosen);
}
