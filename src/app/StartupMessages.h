#pragma once

#include "app/WidgetModalHost.h"

#include <QStringList>

// Holds back the messages that come while the windows are being built and shows them, in
// their order, once the main window is on screen. The start-up then runs no modal of its
// own, so a quit signal during it has only the waiting messages to drop.
class StartupMessages final : public IModalHost {
public:
    // host shows the messages; it must outlive this one.
    explicit StartupMessages(IModalHost& host) : m_host(host) {}

    // Shows the waiting messages; from then on every message is shown at once.
    void showWaiting();
    // Forgets the messages not yet shown; true when one of them is on screen now.
    bool dropWaiting();

    void showMessage(const QString& text) override;
    // The other questions need an answer at once; the waiting messages go first, so that
    // the user still meets everything in the order it came.
    int runDialog(QDialog* dialog) override;
    bool ask(const QString& text, const QString& yes, const QString& no) override;
    QString chooseOpenFile(QWidget* parent, const QString& dir, const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& suggested,
                           const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& prompt, const QString& dir) override;
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) override;

private:
    IModalHost& m_host;
    QStringList m_waiting;
    bool m_holding = true;
    bool m_showing = false;
};
