#pragma once

#include <QDialog>

// The three working directories: log files, command files, data files.
class TSettings : public QDialog {
    Q_OBJECT
public:
    explicit TSettings(QWidget* parent = nullptr);
};
