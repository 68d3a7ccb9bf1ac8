#pragma once

#include <QDialog>

// The command list window: 100 lists of 32 commands sent row by row or automatically.
class TForm7 : public QDialog {
    Q_OBJECT
public:
    explicit TForm7(QWidget* parent = nullptr);
};
