#pragma once

#include <QDialog>

// The macro editor: one macro's name, command and help lines.
class TFormEditHelpCmd : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditHelpCmd(QWidget* parent = nullptr);
};
