/*
 * Checks that PtyDevice opens a pseudo-terminal pair under /dev/pts.
 */
#include "PtyDevice.h"

#include <gtest/gtest.h>

TEST(PtyDevice, OpensAPair) {
    PtyDevice dev;
    ASSERT_TRUE(dev.isValid());
    EXPECT_TRUE(dev.slavePath().startsWith("/dev/pts/"));
}
