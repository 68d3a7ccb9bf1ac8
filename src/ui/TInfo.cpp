/*
 * Builds the about dialog on a grid. A large bold title and the description span both columns.
 * Below them comes one row for each contact line, holding mouse-selectable text and a Copy button
 * that puts that line on the clipboard.
 */
#include "ui/TInfo.h"

#include "core/AppInfo.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

TInfo::TInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TInfo"));
    setWindowTitle(QStringLiteral("Info"));

    auto* grid = new QGridLayout(this);
    auto* title = new QLabel(AppInfo::windowTitle(), this);
    title->setObjectName(QStringLiteral("LTitle"));
    QFont big = title->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    title->setFont(big);
    grid->addWidget(title, 0, 0, 1, 2, Qt::AlignHCenter);

    auto* description = new QLabel(AppInfo::description(), this);
    description->setObjectName(QStringLiteral("LDescription"));
    grid->addWidget(description, 1, 0, 1, 2, Qt::AlignHCenter);

    const QStringList contacts = {AppInfo::issuesContact(), AppInfo::projectContact()};
    int row = 2;
    for (const QString& line : contacts) {
        auto* label = new QLabel(line, this);
        // Rows start at 2, so the names count from 1: LContact1 and BtCopy1 for the first contact,
        // LContact2 and BtCopy2 for the second.
        label->setObjectName(QStringLiteral("LContact%1").arg(row - 1));
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        auto* copy = new QPushButton(QStringLiteral("Copy"), this);
        copy->setObjectName(QStringLiteral("BtCopy%1").arg(row - 1));
        connect(copy, &QPushButton::clicked, this,
                [line] { QApplication::clipboard()->setText(line); });
        grid->addWidget(label, row, 0);
        grid->addWidget(copy, row, 1);
        ++row;
    }
}
