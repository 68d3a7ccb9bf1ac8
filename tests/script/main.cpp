#include <QCoreApplication>

#include <gtest/gtest.h>

// Script tests need an event loop: the port is served on it.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
