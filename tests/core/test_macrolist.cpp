/*
 * Tests MacroList, a fixed-size record of length-prefixed text fields, and the per-list access
 * that MacroStore builds on it. Each field is one length byte followed by room for its capacity,
 * and setting a longer text cuts it to that capacity. Clearing empties the texts but keeps the
 * tail, the data mode, the marker and the reserved bytes.
 */
#include "core/FixedRecord.h"
#include "core/MacroStore.h"

#include <gtest/gtest.h>

TEST(MacroList, FieldsLieAtTheirOffsetsAndCutLongTexts) {
    using F = MacroList;
    struct Case {
        const char* what;
        F::Field field;
        qsizetype offset;
        int capacity;
    };
    // The last macro's fields too: a cut that overflows there would reach the next block.
    const Case cases[] = {
        {"list name", F::ListNameField(), 0, 151},
        {"command 1", F::CmdDataField(1), 152, 251},
        {"command 48", F::CmdDataField(48), 11996, 251},
        {"name 1", F::CmdNameField(1), 12248, 51},
        {"name 48", F::CmdNameField(48), 14692, 51},
        {"help 1/1", F::CmdHelpField(1, 1), 14744, 151},
        {"help 2/3", F::CmdHelpField(2, 3), 16872, 151},
        {"help 48/12", F::CmdHelpField(48, 12), 102144, 151},
        {"tail", F::TailField(), 102296, 101},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each field takes one length byte plus its capacity, so name 48 = 12248 + 47 × 52 =
        // 14692, and help 2/3 = 14744 + 12 × 152 + 2 × 152 = 16872.
        EXPECT_EQ(c.field.offset, c.offset);
        MacroList l;
        l.setText(c.field, QString(300, 'x'));
        EXPECT_EQ(l.raw().at(c.offset), char(c.capacity));
        EXPECT_EQ(l.bytes(c.field), QByteArray(c.capacity, 'x'));
        // The byte right after the field stays zero, so a cut never spills into the next field.
        EXPECT_EQ(l.raw().at(c.offset + 1 + c.capacity), '\0');
        // The whole record holds exactly capacity copies of 'x', so nothing was written anywhere
        // else.
        EXPECT_EQ(l.raw().count('x'), c.capacity);
    }
}

TEST(MacroList, StoreSettersCutNamesAndCommands) {
    MacroStore s;
    s.SetCmdName(4, 2, QString(60, 'n'));
    s.SetCmdData(4, 2, QString(300, 'c'));
    EXPECT_EQ(s.GetCmdName(4, 2), QString(51, 'n'));
    EXPECT_EQ(s.GetCmdData(4, 2), QString(251, 'c'));
    // Name 2 of list 4 has its length byte at 12248 + 52, and command 2 at 152 + 252; both bytes
    // hold the cut sizes.
    EXPECT_EQ(s.list(4).raw().at(12248 + 52), char(51));
    EXPECT_EQ(s.list(4).raw().at(152 + 252), char(251));
}

TEST(MacroList, TextOutsideTheCodePageIsStoredAsQuestionMarks) {
    MacroList l;
    l.setCmdName(1, QString::fromUtf8("Ok ✓ Да"));
    EXPECT_EQ(l.bytes(MacroList::CmdNameField(1)), QByteArray("Ok ? \xC4\xE0"));
}

TEST(MacroList, ClearingKeepsTailDataModeAndReservedBytes) {
    MacroList l;
    l.resetToDefaults(9);
    l.setTail("$0D$0A");
    l.setHex(true);
    l.setCmdName(5, "n");
    l.setCmdData(48, "d");
    l.setCmdHelpLines(7, {"a", "b"});
    QByteArray raw = l.raw();
    // Byte 102400 lies in a reserved area that no field owns; reloading the edited raw copy puts
    // it into the record.
    raw[102400] = 'r';
    l = MacroList(raw);

    l.clearTexts();
    EXPECT_TRUE(l.ListName().isEmpty());
    EXPECT_TRUE(l.CmdName(5).isEmpty());
    EXPECT_TRUE(l.CmdData(48).isEmpty());
    // Help lines clear to twelve empty strings, not to an empty list.
    EXPECT_EQ(l.CmdHelpLines(7), QStringList(12, QString()));
    EXPECT_EQ(l.Tail(), "$0D$0A");
    EXPECT_TRUE(l.isHex());
    EXPECT_TRUE(l.hasValidMarker());
    EXPECT_EQ(l.raw().at(102400), 'r');
}

TEST(MacroList, AnyNonZeroDataModeIsHexAndChoosingStoresOne) {
    QByteArray raw(MacroList::kSize, '\0');
    FixedRecord::writeInt32(raw, MacroList::kHexModeOffset, 7);
    MacroList l(raw);
    EXPECT_TRUE(l.isHex());
    l.setHex(true);
    // Choosing hex writes 1 over the earlier non-zero value.
    EXPECT_EQ(l.HexMode(), 1);
}

TEST(MacroList, PanelReadsAndWritesWholeLists) {
    MacroStore s;
    s.resetToDefaults();
    s.ClrListCmd(12);
    s.SetCmdName(12, 1, "reset");
    s.SetCmdData(12, 1, "ATZ");

    // Once ClrListCmd has cleared the texts, the list name shows as "[12]", both here and in
    // listNames, where list 12 is index 11.
    const MacroListTexts shown = s.ReadListCmd(12);
    EXPECT_EQ(shown.listName, "[12]");
    EXPECT_EQ(s.listNames().at(11), "[12]");
    EXPECT_EQ(shown.tail, "$0D");
    EXPECT_EQ(shown.names.size(), 48);
    EXPECT_EQ(shown.names.at(0), "reset");
    EXPECT_EQ(shown.commands.at(0), "ATZ");

    MacroPanelEdits edits{"Modem", "$0A", MacroView::Commands, QStringList(48, "AT")};
    edits.texts[47] = "ATH";
    s.WriteListCmd(12, edits);
    EXPECT_EQ(s.list(12).ListName(), "Modem");
    EXPECT_EQ(s.list(12).Tail(), "$0A");
    EXPECT_EQ(s.GetCmdData(12, 48), "ATH");
    EXPECT_EQ(s.GetCmdName(12, 1), "reset"); // the commands view leaves the names alone
}
