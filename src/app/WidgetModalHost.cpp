#include "app/WidgetModalHost.h"

#include "core/AppInfo.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QMessageBox>
#include <QPushButton>

void WidgetModalHost::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, AppInfo::windowTitle(), text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool WidgetModalHost::ask(const QString& text, const QString& yes, const QString& no) {
    QMessageBox box(QMessageBox::Question, AppInfo::windowTitle(), text, QMessageBox::NoButton,
                    m_parent);
    QAbstractButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QAbstractButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(qobject_cast<QPushButton*>(noButton));
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}

int WidgetModalHost::runDialog(QDialog* dialog) {
    return dialog->exec();
}

QString WidgetModalHost::chooseOpenFile(QWidget* parent, const QString& dir,
                                        const QString& filter) {
    return QFileDialog::getOpenFileName(parent ? parent : m_parent, QString(), dir, filter);
}

QString WidgetModalHost::chooseSaveFile(QWidget* parent, const QString& suggested,
                                        const QString& filter) {
    return QFileDialog::getSaveFileName(parent ? parent : m_parent, QString(), suggested, filter);
}

QString WidgetModalHost::chooseFolder(QWidget* parent, const QString& prompt, const QString& dir) {
    return QFileDialog::getExistingDirectory(parent ? parent : m_parent, prompt, dir);
}

namespace {

// The dialog shows the styles its family lists. A generic family ("monospace") lists no
// bold one, so a bold font would open as Normal and come back without its bold: it is
// preset with a real family that has the font's weight and slant, the resolved one first.
QFont fontDialogPreset(const QFont& font) {
    const QString resolved = QFontInfo(font).family();
    QStringList families{resolved};
    for (const QString& family : QFontDatabase::families())
        if (family != resolved && QFontDatabase::isFixedPitch(family))
            families << family;
    for (const QString& family : families) {
        for (const QString& style : QFontDatabase::styles(family)) {
            // A font's slant counts as italic whether the family draws it italic or
            // oblique (DejaVu Sans Mono has only "Oblique"), as QFont::italic() does;
            // QFontDatabase::italic() knows italic alone.
            const QFont styled = QFontDatabase::font(family, style, font.pointSize());
            if (QFontDatabase::bold(family, style) == font.bold() &&
                styled.italic() == font.italic()) {
                QFont preset = font;
                preset.setFamily(family);
                preset.setStyleName(style);
                return preset;
            }
        }
    }
    return font;
}

} // namespace

std::optional<FontChoice> WidgetModalHost::chooseFont(QWidget* parent, const FontChoice& initial) {
    QWidget* owner = parent ? parent : m_parent;
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, fontDialogPreset(initial.font), owner);
    if (!ok)
        return std::nullopt;
    // Qt's font dialog has no colour: the colour dialog follows, preset with the current one.
    const QColor colour =
        QColorDialog::getColor(initial.colour, owner, QStringLiteral("Font colour"));
    return FontChoice{font, colour.isValid() ? colour : initial.colour};
}
