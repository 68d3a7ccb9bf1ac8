#pragma once

#include "core/Charset.h"
#include "session/TransferRunner.h"

#include <QList>
#include <QString>

#include <optional>

// What a script's port shows of itself.
struct ScriptPortState {
    bool open = false;
    QString name;
    qint32 baud = 0;
    bool dtr = false;
    bool rts = false;
};

// A stored command, ready to go out as its window sends it.
struct ScriptCommand {
    QString command;
    QString tail;
    bool hex = false;
    qint32 pauseMs = 0; // a command list row's pause after it
};

// What a script acts on, on the thread that owns the port: sends, the lines, the stored
// macros and command lists. Each call answers at once; a refusal comes back as the words
// that say why, which the script sees as an error.
class ScriptTarget {
public:
    virtual ~ScriptTarget() = default;

    // The tail and the data mode default to those the console line would use now.
    virtual QString send(const QString& command, const std::optional<QString>& tail,
                         std::optional<bool> hex) = 0;
    virtual QString setDtr(bool on) = 0;
    virtual QString setRts(bool on) = 0;
    virtual QString sendBreak() = 0;
    virtual ScriptPortState port() const = 0;
    // The traffic's code page: received text is read in it.
    virtual Charset charset() const = 0;
    // The macro `button` (1..48) of list `list` (1..100).
    virtual std::optional<ScriptCommand> macro(int list, int button, QString& error) const = 0;
    // The enabled rows of command list `number` (1..100), in order.
    virtual std::optional<QList<ScriptCommand>> commandList(int number, QString& error) const = 0;

    // A file transfer over the port: empty when it started, else why not.
    virtual QString startTransfer(const TransferRequest& request) = 0;
    struct TransferEnd {
        bool ok = false;
        QString message;
    };
    // None while the transfer runs.
    virtual std::optional<TransferEnd> transferEnded() const = 0;
    virtual void stopTransfer() = 0;
};
