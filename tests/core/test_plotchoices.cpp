/*
 * Tests that plot choices stored through ExtraSettings come back equal on a fresh read from the
 * same folder, and that a missing file or values not understood give the defaults.
 */
#include "core/ExtraSettings.h"
#include "core/PlotChoices.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "TestFiles.h"

TEST(PlotChoices, WhatWasChosenIsWhatTheNextRunReads) {
    QTemporaryDir dir;
    PlotChoices c;
    c.reading = PlotChoices::Reading::Frames;
    c.frameFormat = QStringLiteral(">rpm:u16 temp:f32@4");
    c.axis = PlotChoices::Axis::Sample;
    // A hidden name holding a comma and a space must come back whole.
    c.hidden = {QStringLiteral("rpm"), QStringLiteral("a, b")};
    c.autoScale = false;
    c.fixedMin = -2.5;
    c.fixedMax = 1e6;
    c.span = 500;
    {
        ExtraSettings s(dir.path());
        EXPECT_EQ(PlotChoices::read(s), PlotChoices{}); // no file yet: the defaults
        EXPECT_TRUE(c.store(s));
    }
    EXPECT_EQ(PlotChoices::read(ExtraSettings(dir.path())), c);
}

TEST(PlotChoices, ValuesNotUnderstoodReadAsTheDefaults) {
    QTemporaryDir dir;
    // "binary" and "x" name no reading or axis, equal limits give no height, and a negative span
    // is refused.
    writeAll(dir.filePath(QString::fromLatin1(ExtraSettings::FileName)),
             "[Plot]\nReading=binary\nAxis=x\nScale=fixed\nFixedMin=5\nFixedMax=5\nSpan=-3\n");
    const PlotChoices c = PlotChoices::read(ExtraSettings(dir.path()));
    EXPECT_EQ(c.reading, PlotChoices::Reading::Text);
    EXPECT_EQ(c.axis, PlotChoices::Axis::Time);
    // Scale=fixed is understood, so autoScale still follows the file.
    EXPECT_FALSE(c.autoScale);
    EXPECT_EQ(c.fixedMin, PlotChoices{}.fixedMin); // no height: the default scale
    EXPECT_EQ(c.fixedMax, PlotChoices{}.fixedMax);
    EXPECT_EQ(c.span, PlotChoices{}.span);
}
