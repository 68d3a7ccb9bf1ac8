#pragma once

#include "script/ScriptTarget.h"

#include <functional>
#include <memory>

class CmdListStore;
class MacroStore;
class Session;

// A script's target over an open session: sends go down the session's send road, so they
// are encoded, checked and logged as the console line's are, and stay out of the history,
// which is the user's.
class SessionScriptTarget : public ScriptTarget {
public:
    // Where the stored texts come from: the window's stores as they stand, or the files
    // read for a run without a window. Either may be missing.
    struct Sources {
        std::function<const MacroStore*()> macros;
        std::function<const CmdListStore*()> commandLists;
        std::function<QString()> tail; // the tail line's text
        QString portName;              // as the user named it; the device path when empty
    };
    SessionScriptTarget(Session& session, Sources sources);
    ~SessionScriptTarget() override;

    QString send(const QString& command, const std::optional<QString>& tail,
                 std::optional<bool> hex) override;
    QString setDtr(bool on) override;
    QString setRts(bool on) override;
    QString sendBreak() override;
    ScriptPortState port() const override;
    Charset charset() const override;
    std::optional<ScriptCommand> macro(int list, int button, QString& error) const override;
    std::optional<QList<ScriptCommand>> commandList(int number, QString& error) const override;

    QString startTransfer(const TransferRequest& request) override;
    std::optional<TransferEnd> transferEnded() const override;
    void stopTransfer() override;

private:
    QString lineRefused(const char* what) const;

    Session& m_session;
    Sources m_sources;
    // Made for the first transfer a script asks for.
    std::unique_ptr<TransferRunner> m_transfer;
    std::optional<TransferEnd> m_transferEnd;
};
