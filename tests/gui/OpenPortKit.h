#pragma once

#include "GuiTestKit.h"
#include "PtyDevice.h"

#include <QComboBox>
#include <QPushButton>

#include <unistd.h>

// A short device name of its own per test program and process: Qt locks ports by name.
inline QString ptyLinkName(const char* tag) {
    return QStringLiteral("/tmp/tt%1%2").arg(QLatin1String(tag)).arg(::getpid() % 10000);
}

// Connects the running program to the device as a user would.
inline bool connectTo(RunningApp& app, const PtyDevice& dev) {
    app.find<QComboBox>("ComPort")->setEditText(dev.portPath());
    app.find<QPushButton>("BTConnect")->click();
    return app.form().GetPortIsOpen();
}
