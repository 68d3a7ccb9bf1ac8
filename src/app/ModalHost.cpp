/*
 * Implements the modal host's calls with Qt's standard dialogs, each of which blocks until the
 * user answers. A null parent falls back to the host's own parent widget, so every dialog is
 * centred on a window and stays modal to it.
 */
#include "app/ModalHost.h"

#include "core/AppInfo.h"

#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

void WidgetModalHost::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, AppInfo::windowTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

int WidgetModalHost::runDialog(QDialog* dialog) {
    return dialog->exec();
}

QString WidgetModalHost::chooseOpenFile(QWidget* parent, const QString& dir,
                                        const QString& filter) {
    return QFileDialog::getOpenFileName(parent ? parent : m_parent, QString(), dir, filter);
}

QString WidgetModalHost::chooseFolder(QWidget* parent, const QString& prompt, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent ? parent : m_parent, prompt, dir);
}

std::optional<QFont> WidgetModalHost::chooseFont(QWidget* parent, const QFont& initial) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, initial, parent ? parent : m_parent);
    // A cancelled dialog gives no value, so a caller can tell a cancel from a choice that equals
    // the initial font.
    if (!ok)
        return std::nullopt;
    return font;
}
