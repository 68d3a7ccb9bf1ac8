#pragma once

#include "FixedRecord.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// Byte images of the records of the command list file "AddCmd". Every record keeps all of
// its bytes, so reserved fields, padding and the remains after a short string's length
// survive a load and a save unchanged. Texts become QString only through CodePage.

// One command of a list.
class CmdEntry {
public:
    static constexpr qsizetype Size = 844;
    static constexpr int TextMax = 255;
    static constexpr int TailMax = 50;

    CmdEntry() : m_bytes(FixedRecord::zeros<Size>()) {}
    // Takes the first Size bytes; missing ones are zero.
    explicit CmdEntry(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }

    bool Enabled() const;
    void setEnabled(bool on);
    QString CmdText() const;
    void setCmdText(const QString& text); // cut to TextMax characters
    QString Tail() const;
    void setTail(const QString& text); // cut to TailMax characters
    std::int32_t PauseMs() const;
    void setPauseMs(std::int32_t ms);
    QString Help() const;
    void setHelp(const QString& text); // cut to TextMax characters

    void setDefaults(int list, int row);
    // Compares what saving compares: strings by length and characters, booleans as
    // booleans, integers; padding and the remains after a string do not count.
    bool sameFields(const CmdEntry& other) const;

private:
    QByteArray m_bytes;
};

// One command list: a name, 32 commands and the list's data mode.
class CmdList {
public:
    static constexpr qsizetype Size = 27536;
    static constexpr int RowCount = 32;
    static constexpr std::int32_t ListMarker = 27061985;

    CmdList();
    explicit CmdList(const QByteArray& bytes);
    QByteArray bytes() const;

    QString ListName() const;
    void setListName(const QString& name); // cut to 255 characters
    std::int32_t Marker() const;
    bool IsCurrent() const;
    void setIsCurrent(bool current);
    // 1 = HEX; any other value is ASCII.
    std::int32_t HexMode() const;
    void setHexMode(std::int32_t mode);
    bool isHex() const { return HexMode() == 1; }

    // row 1..32
    CmdEntry& entry(int row) { return m_entries.at(std::size_t(row - 1)); }
    const CmdEntry& entry(int row) const { return m_entries.at(std::size_t(row - 1)); }

    void setDefaults(int list);
    bool sameFields(const CmdList& other) const;

private:
    // The name and the fields after the entries, joined without the entry area between
    // them: the entries live in m_entries.
    QByteArray m_frame;
    std::array<CmdEntry, RowCount> m_entries;
};

// The window's sending settings, stored after the lists.
class CmdListConfig {
public:
    static constexpr qsizetype Size = 288;

    CmdListConfig() : m_bytes(FixedRecord::zeros<Size>()) {}
    explicit CmdListConfig(const QByteArray& bytes);
    const QByteArray& bytes() const { return m_bytes; }

    bool ManualChecked() const;
    void setManualChecked(bool on);
    bool AutoChecked() const;
    void setAutoChecked(bool on);
    bool CyclicChecked() const;
    void setCyclicChecked(bool on);
    bool AllListsChecked() const;
    void setAllListsChecked(bool on);
    // As stored; a damaged file may hold anything here.
    std::int32_t FirstList() const;
    void setFirstList(std::int32_t list);
    std::int32_t LastList() const;
    void setLastList(std::int32_t list);

    void setDefaults();

private:
    QByteArray m_bytes;
};

// The whole file: lists 1..100 back to back, then the settings block.
class CmdListFile {
public:
    static constexpr int ListCount = 100;
    static constexpr qsizetype ConfigOffset = ListCount * CmdList::Size;
    static constexpr qsizetype Size = ConfigOffset + CmdListConfig::Size;

    CmdListFile() = default;
    // Takes the first Size bytes; missing ones are zero.
    explicit CmdListFile(const QByteArray& bytes);
    QByteArray bytes() const;

    // list 1..100
    CmdList& list(int list) { return m_lists.at(std::size_t(list - 1)); }
    const CmdList& list(int list) const { return m_lists.at(std::size_t(list - 1)); }
    CmdListConfig& config() { return m_config; }
    const CmdListConfig& config() const { return m_config; }

private:
    std::array<CmdList, ListCount> m_lists;
    CmdListConfig m_config;
};

static_assert(CmdListFile::Size == 2753888);
