// Writes full macro and command list stores into a working directory, so that the
// start-up benchmark loads and shows as much as a heavy user would have.
#include "core/CmdListStore.h"
#include "core/MacroStore.h"

#include <QDir>
#include <QString>

#include <cstdio>

// The program takes exactly one argument. It exits with 2 on wrong usage and with 1 when either
// save reports an error.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fill_stores WORKDIR\n");
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));

    MacroStore macros;
    // The store is reset first so that every field not set below holds its default value.
    macros.resetToDefaults();
    // Every list gets a long name, a tail, and 48 macros, each with about 200 characters of data
    // and 12 help lines, so the saved file is as heavy as the loop can make it.
    for (int n = 1; n <= MacroStore::kLists; ++n) {
        MacroList& list = macros.list(n);
        list.setListName(QStringLiteral("Device profile %1 with a long descriptive name").arg(n));
        list.setTail(QStringLiteral("[XOR_8 (1..n)]$0D$0A"));
        for (int k = 1; k <= 48; ++k) {
            list.setCmdName(k, QStringLiteral("Macro %1.%2 name").arg(n).arg(k));
            list.setCmdData(k, QStringLiteral("AT+COMMAND%1=%2,").arg(k).arg(n) +
                                   QString(180, QLatin1Char('x')));
            QStringList help;
            for (int j = 1; j <= 12; ++j)
                help << QStringLiteral("Help line %1 of macro %2 in list %3").arg(j).arg(k).arg(n);
            list.setCmdHelpLines(k, help);
        }
    }
    const QString macroError =
        macros.save(dir.filePath(QString::fromLatin1(kCmdConfigFileName))).error;
    if (!macroError.isEmpty()) {
        std::fprintf(stderr, "fill_stores: %s\n", qPrintable(macroError));
        return 1;
    }

    const QString listsPath = dir.filePath(QStringLiteral("AddCmd"));
    CmdListStore lists;
    // Loading first fills the store from an existing file, or with defaults, so any field not set
    // below keeps that value.
    lists.load(listsPath);
    for (int n = 1; n <= CmdListStore::ListCount; ++n) {
        CmdList& list = lists.list(n);
        list.setListName(QStringLiteral("Sequence %1").arg(n));
        for (int row = 1; row <= CmdList::RowCount; ++row) {
            CmdEntry& e = list.entry(row);
            e.setEnabled(true);
            e.setCmdText(QStringLiteral("READ:CHANNEL%1:VALUE? ").arg(row) +
                         QString(200, QLatin1Char('y')));
            e.setTail(QStringLiteral("$0D$0A"));
            e.setPauseMs(100 + row);
            e.setHelp(QStringLiteral("Reads channel %1 of sequence %2").arg(row).arg(n));
        }
    }
    // The store is marked as changed so that the save below writes the file.
    lists.setStoreChanged();
    lists.setSettings(CmdListSettings{});
    const StoreSave saved = lists.save(listsPath);
    if (!saved.error.isEmpty()) {
        std::fprintf(stderr, "fill_stores: %s\n", qPrintable(saved.error));
        return 1;
    }
    return 0;
}
