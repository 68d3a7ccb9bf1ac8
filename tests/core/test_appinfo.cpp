/*
 * Checks that the window title carries the program's version.
 */
#include "core/AppInfo.h"

#include <gtest/gtest.h>

TEST(AppInfo, TitleCarriesVersion) {
    EXPECT_EQ(AppInfo::windowTitle(), QStringLiteral("Parvelo v2.25"));
}
