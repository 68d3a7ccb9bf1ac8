#pragma once

#include "cmdlist/CmdListView.h"
#include "cmdlist/CommandListWindow.h"
#include "core/CmdListEngine.h"
#include "GuiTestKit.h"
#include "ui/Colours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// The command list window of a running program, opened with "L" as a user opens it.
struct CmdListWindow {
    RunningApp& app;
    CommandListWindow& form;

    explicit CmdListWindow(RunningApp& running)
        : app(running), form(*running.windows->commandList()) {}

    template <class W> W* find(const QString& name) const { return form.findChild<W*>(name); }
    QLineEdit* line(const QString& name) const { return find<QLineEdit>(name); }
    QPushButton* button(const QString& name) const { return find<QPushButton>(name); }
    QCheckBox* box(const QString& name) const { return find<QCheckBox>(name); }
    QLineEdit* cmd(int row) const { return line(QStringLiteral("Edit%1").arg(row)); }
    QLineEdit* tail(int row) const { return line(QStringLiteral("Edit%1").arg(32 + row)); }
    QLineEdit* pause(int row) const { return line(QStringLiteral("Edit%1").arg(64 + row)); }
    QCheckBox* enable(int row) const { return box(QStringLiteral("CheckBox%1").arg(row)); }
    const CmdEntry& stored(int row) const { return form.store().shown().entry(row); }

    bool open() {
        app.find<QPushButton>("BtListCmd")->click();
        return QTest::qWaitForWindowActive(&form);
    }
    // Types into a line as the user does and presses Enter.
    static void enter(QWidget* w, const QString& text = QString()) {
        if (!text.isNull()) {
            if (auto* edit = qobject_cast<QLineEdit*>(w))
                edit->clear();
            QTest::keyClicks(w, text);
        }
        QTest::keyClick(w, Qt::Key_Return);
    }
    void showList(int list) { enter(line("NumListEdit"), QString::number(list)); }
    void press() { button("Button33")->click(); }
};

// A running program with its own device and the command list window; start() connects
// and opens the window as a user does.
struct CmdListOnDevice {
    PtyDevice dev;
    RunningApp app;
    CmdListWindow w{app};

    explicit CmdListOnDevice(const QString& devicePath) : dev(devicePath) {}
    bool start() { return connectTo(app, dev) && w.open(); }
};
