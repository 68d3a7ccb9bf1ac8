/*
 * Declares the Qt implementation of the modal host. Each call opens a blocking Qt dialog, and a
 * call given no parent window falls back to the stored one.
 */
#pragma once

#include "ui/IModalHost.h"

// The real dialogs.
class WidgetModalHost final : public IModalHost {
public:
    // The window given here owns every dialog whose caller passes no parent. setParentWindow can
    // replace it later.
    explicit WidgetModalHost(QWidget* parent) : m_parent(parent) {}
    // Messages are centred on this window once it exists.
    void setParentWindow(QWidget* parent) override { m_parent = parent; }
    void showMessage(const QString& text) override;
    bool ask(const QString& text, const QString& yes, const QString& no) override;
    int runDialog(QDialog* dialog) override;
    QString chooseOpenFile(QWidget* parent, const QString& dir, const QString& filter) override;
    QString chooseSaveFile(QWidget* parent, const QString& suggested,
                           const QString& filter) override;
    QString chooseFolder(QWidget* parent, const QString& prompt, const QString& dir) override;
    std::optional<FontChoice> chooseFont(QWidget* parent, const FontChoice& initial) override;

private:
    // Not owned here. Used as the parent by showMessage and ask, and wherever a caller passes a
    // null parent.
    QWidget* m_parent;
};
