#include "core/FrameFormat.h"

#include <gtest/gtest.h>

TEST(FrameFormat, NotationAsUsersWriteIt) {
    struct Case {
        int bits;
        Parity parity;
        int stopIndex;
        FlowControl flow;
        const char* text;
    };
    const Case cases[] = {
        {8, Parity::None, 0, FlowControl::None, "8N1"},
        {8, Parity::Even, 0, FlowControl::None, "8E1"},
        {7, Parity::Odd, 2, FlowControl::None, "7O2"},
        {5, Parity::Mark, 1, FlowControl::None, "5M1.5"},
        {8, Parity::Space, 0, FlowControl::XonXoff, "8S1 XON/XOFF"},
        {8, Parity::None, 0, FlowControl::RtsCts, "8N1 RTS/CTS"},
        {8, Parity::None, 7, FlowControl::None, "8N1"}, // an index out of range is one stop bit
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameFormat::text(c.bits, c.parity, c.stopIndex, c.flow), QString(c.text));
}

// The stored words come back as what was stored; anything else is no value, so a damaged
// or hand-edited file falls back to the default instead of to a neighbour.
TEST(FrameFormat, StoredNamesRoundTripAndRejectTheRest) {
    for (Parity p : {Parity::None, Parity::Even, Parity::Odd, Parity::Mark, Parity::Space})
        EXPECT_EQ(FrameFormat::parityFromName(FrameFormat::parityName(p)), p);
    for (FlowControl f : {FlowControl::None, FlowControl::RtsCts, FlowControl::XonXoff})
        EXPECT_EQ(FrameFormat::flowFromName(FrameFormat::flowName(f)), f);
    for (const char* junk : {"", "even", "E", "RTS", "2"}) {
        EXPECT_FALSE(FrameFormat::parityFromName(QString(junk))) << junk;
        EXPECT_FALSE(FrameFormat::flowFromName(QString(junk))) << junk;
    }
}
