#include <QCoreApplication>

#include <gtest/gtest.h>

// Session tests need an event loop for QSerialPort's notifications.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
