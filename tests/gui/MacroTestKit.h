#pragma once

#include "core/MacroStore.h"
#include "GuiTestKit.h"
#include "PtyDevice.h"

// Gathers what the device receives until the wanted number of CR-ended commands came.
inline QList<QByteArray> collectCommands(PtyDevice& dev, int count, int timeoutMs = 5000) {
    QList<QByteArray> got;
    QByteArray pending;
    waitUntil(
        [&] {
            pending += dev.drain();
            qsizetype cr;
            while ((cr = pending.indexOf('\r')) >= 0) {
                got << pending.left(cr);
                pending.remove(0, cr + 1);
            }
            return got.size() >= count;
        },
        timeoutMs);
    return got;
}

// The macro file as the program left it, read back through the store's own loader.
inline MacroStore storedMacros(RunningApp& app) {
    MacroStore store;
    store.load(app.dir.filePath(QString::fromLatin1(kCmdConfigFileName)));
    return store;
}
