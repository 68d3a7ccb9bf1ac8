#pragma once

#include "GuiTestKit.h"
#include "PtyDevice.h"

#include <unistd.h>

// A short device name of its own per test program and process: Qt locks ports by name.
inline QString ptyLinkName(const char* tag) {
    return QStringLiteral("/tmp/tt%1%2").arg(QLatin1String(tag)).arg(::getpid() % 10000);
}
