/*
 * Builds the script window: an editable list of recent script paths, Open, Run and Stop buttons, a
 * state line and an output pane that drops its oldest lines. Run, or Return in the path field,
 * trims the path. An empty path gets a line in the output; any other path is added to the recent
 * list in the settings and emitted in runRequested. Stop only emits stopRequested. showRunning,
 * driven from outside, enables either Run or Stop, never both, and showLine appends to the output.
 */
#include "scriptwindow/ScriptWindow.h"

#include "core/ExtraSettings.h"
#include "core/RecentFiles.h"
#include "ui/IModalHost.h"
#include "ui/WidgetFactory.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Output beyond this many lines lets the oldest go: a script printing every packet must
// not make the window grow without end.
constexpr int kOutputLines = 5000;

} // namespace

ScriptWindow::ScriptWindow(QWidget* parent, ExtraSettings& settings, IModalHost& modal)
    : QWidget(parent, Qt::Window), m_settings(settings), m_modal(modal) {
    setObjectName(QStringLiteral("ScriptWindow"));
    setWindowTitle(QStringLiteral("Script"));

    ScriptFile = named(new QComboBox(this), "ScriptFile", QStringLiteral("Script file"));
    ScriptFile->setEditable(true);
    // A typed path is not added to the list on Return; the list changes only through remember,
    // once a run has been asked for.
    ScriptFile->setInsertPolicy(QComboBox::NoInsert);
    ScriptFile->setMinimumContentsLength(40);
    ScriptFile->setToolTip(QStringLiteral("The script to run: one of the last ones, or a path"));
    ScriptFile->addItems(m_settings.value(QLatin1String(RecentKey)).toStringList());
    ScriptOpen = named(new QPushButton(QStringLiteral("Open..."), this), "ScriptOpen",
                       QStringLiteral("Choose a script file"));
    ScriptRun = named(new QPushButton(QStringLiteral("Run"), this), "ScriptRun",
                      QStringLiteral("Run the script on the open port"));
    ScriptStop = named(new QPushButton(QStringLiteral("Stop"), this), "ScriptStop",
                       QStringLiteral("Stop the script"));
    ScriptState = named(new QLabel(this), "ScriptState", QStringLiteral("Script state"));
    ScriptOutput = named(new QPlainTextEdit(this), "ScriptOutput", QStringLiteral("Script output"));
    ScriptOutput->setReadOnly(true);
    ScriptOutput->setMaximumBlockCount(kOutputLines);

    auto* bar = new QHBoxLayout;
    bar->addWidget(ScriptFile, 1);
    bar->addWidget(ScriptOpen);
    bar->addWidget(ScriptRun);
    bar->addWidget(ScriptStop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(ScriptState);
    layout->addWidget(ScriptOutput, 1);

    connect(ScriptOpen, &QPushButton::clicked, this, &ScriptWindow::chooseFile);
    connect(ScriptRun, &QPushButton::clicked, this, &ScriptWindow::runChosen);
    connect(ScriptFile->lineEdit(), &QLineEdit::returnPressed, this, &ScriptWindow::runChosen);
    connect(ScriptStop, &QPushButton::clicked, this, &ScriptWindow::stopRequested);
    // Starts idle: Run enabled, Stop disabled.
    showRunning(QString());
    resize(640, 360);
}

void ScriptWindow::openWindow() {
    show();
    raise();
    activateWindow();
}

void ScriptWindow::showRunning(const QString& name) {
    const bool running = !name.isEmpty();
    ScriptRun->setEnabled(!running);
    ScriptStop->setEnabled(running);
    const QString state =
        running ? QStringLiteral("Running: %1").arg(name) : QStringLiteral("No script is running");
    ScriptState->setText(state);
    ScriptState->setAccessibleDescription(state);
}

void ScriptWindow::showLine(const QString& text) {
    ScriptOutput->appendPlainText(text);
}

void ScriptWindow::chooseFile() {
    const QString current = ScriptFile->currentText();
    // The chooser opens in the folder of whatever is typed, and a relative path is resolved by
    // QFileInfo against the current directory. With an empty field the chooser picks its own
    // folder.
    const QString dir = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    const QString path =
        m_modal.chooseOpenFile(this, dir, QStringLiteral("Scripts (*.js);;All files (*)"));
    // A cancelled chooser returns an empty path and leaves the field as it was.
    if (!path.isEmpty())
        ScriptFile->setEditText(path);
}

void ScriptWindow::runChosen() {
    const QString path = ScriptFile->currentText().trimmed();
    if (path.isEmpty()) {
        showLine(QStringLiteral("Choose a script file first."));
        return;
    }
    remember(path);
    emit runRequested(path);
}

void ScriptWindow::remember(const QString& path) {
    const QStringList recent =
        RecentFiles::add(m_settings.value(QLatin1String(RecentKey)).toStringList(), path);
    m_settings.setValue(QLatin1String(RecentKey), recent);
    // Signals are blocked while the list is cleared and refilled, so the passing changes of index
    // and text reach no listener.
    ScriptFile->blockSignals(true);
    ScriptFile->clear();
    ScriptFile->addItems(recent);
    ScriptFile->setCurrentIndex(0);
    ScriptFile->blockSignals(false);
}
