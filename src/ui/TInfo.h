#pragma once

#include <QDialog>

// The about window: product, version, what it is for, and where to reach us.
class TInfo : public QDialog {
    Q_OBJECT
public:
    explicit TInfo(QWidget* parent = nullptr);
};
