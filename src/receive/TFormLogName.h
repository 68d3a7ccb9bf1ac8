#pragma once

#include <QDialog>

// Asks for the prefix of a new log file's name.
class TFormLogName : public QDialog {
    Q_OBJECT
public:
    explicit TFormLogName(QWidget* parent = nullptr);
};
