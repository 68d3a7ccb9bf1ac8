#pragma once

#include <QDialog>

// The list of sent commands.
class TDataSendLog : public QDialog {
    Q_OBJECT
public:
    explicit TDataSendLog(QWidget* parent = nullptr);
};
