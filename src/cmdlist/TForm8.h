#pragma once

#include <QDialog>

// Edits one command of the command list window and its help line.
class TForm8 : public QDialog {
    Q_OBJECT
public:
    explicit TForm8(QWidget* parent = nullptr);
};
