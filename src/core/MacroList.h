#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/SparseRecord.h"

#include <cstdint>

// One macro list: the byte image of one record of the macro store's file. The whole
// record is kept, so the reserved areas and the bytes after each text's length survive
// a load and a save untouched.
class MacroList {
public:
    static constexpr qsizetype kSize = 102580;
    static constexpr int kMacros = 48;
    static constexpr int kHelpLines = 12;
    static constexpr int kListNameMax = 151;
    static constexpr int kCmdDataMax = 251;
    static constexpr int kCmdNameMax = 51;
    static constexpr int kCmdHelpMax = 151;
    static constexpr int kTailMax = 101;
    static constexpr std::int32_t kMarkerValue = 12345;

    // Where a short-string field lies in the record.
    struct Field {
        qsizetype offset;
        int capacity;
    };
    // k is the macro number 1..48, j the help line 1..12.
    static Field ListNameField() { return {0, kListNameMax}; }
    static Field CmdDataField(int k);
    static Field CmdNameField(int k);
    static Field CmdHelpField(int k, int j);
    static Field TailField() { return {102296, kTailMax}; }
    static constexpr qsizetype kMarkerOffset = 102500;
    static constexpr qsizetype kHexModeOffset = 102504;

    MacroList(); // all zero, as before anything is read
    // A record of any other size is cut or zero-padded to kSize.
    explicit MacroList(const QByteArray& record);
    // The record as stored, in one piece.
    QByteArray raw() const { return m_record.whole(); }

    // The stored 8-bit text; a longer text is cut to the field's capacity.
    QByteArray bytes(Field field) const;
    void setBytes(Field field, const QByteArray& text);
    // The same text through the program's code page; unrepresentable characters become '?'.
    QString text(Field field) const;
    void setText(Field field, const QString& text);

    QString ListName() const { return text(ListNameField()); }
    void setListName(const QString& name) { setText(ListNameField(), name); }
    QString CmdName(int k) const { return text(CmdNameField(k)); }
    void setCmdName(int k, const QString& name) { setText(CmdNameField(k), name); }
    QString CmdData(int k) const { return text(CmdDataField(k)); }
    void setCmdData(int k, const QString& command) { setText(CmdDataField(k), command); }
    QString CmdHelp(int k, int j) const { return text(CmdHelpField(k, j)); }
    void setCmdHelp(int k, int j, const QString& line) { setText(CmdHelpField(k, j), line); }
    QString Tail() const { return text(TailField()); }
    void setTail(const QString& tail) { setText(TailField(), tail); }

    // Whole-macro and whole-list views for the panel and the macro editor.
    QStringList CmdHelpLines(int k) const;                 // 12 lines
    void setCmdHelpLines(int k, const QStringList& lines); // missing lines are emptied
    QStringList CmdNameList() const;                       // 48 names
    QStringList CmdDataList() const;                       // 48 commands

    std::int32_t Marker() const;
    void setMarker(std::int32_t value);
    bool hasValidMarker() const { return Marker() == kMarkerValue; }

    // Any value other than 0 means HEX; choosing a mode always stores 0 or 1.
    std::int32_t HexMode() const;
    bool isHex() const { return HexMode() != 0; }
    void setHex(bool hex);

    // Empties the list name and every macro's name, command and help lines; the tail,
    // the data mode, the marker and the reserved bytes stay.
    void clearTexts();
    // The state of a list in a new or re-created file: "List n", empty macros, tail
    // "$0D", ASCII. Only length bytes of the emptied texts change.
    void resetToDefaults(int n);

private:
    SparseRecord m_record;
};
