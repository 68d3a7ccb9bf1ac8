#pragma once

#include <QDialog>

// Asks whether the finished log file is to be opened.
class TOpenLogFile : public QDialog {
    Q_OBJECT
public:
    explicit TOpenLogFile(QWidget* parent = nullptr);
};
