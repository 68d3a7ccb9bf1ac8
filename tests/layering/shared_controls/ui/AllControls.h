#pragma once

#include <QLineEdit>
#include <QPushButton>

#include <array>

// What the panel check must refuse: one struct that hands every control to every class.
struct AllControls {
    QLineEdit* commandLine = nullptr;
    std::array<QPushButton*, 48> macroButtons{};
};
