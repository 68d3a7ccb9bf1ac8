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
class TCmdEntry {
public:
    static constexpr qsizetype Size = 844;
    static constexpr int TextMax = 255;
    static constexpr int TailMax = 50;

    TCmdEntry() : m_bytes(FixedRecord::zeros<Size>()) {}
    // Takes the first Size bytes; missing ones are zero.
    explicit TCmdEntry(const QByteArray& bytes);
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
    bool sameFields(const TCmdEntry& other) const;

private:
    QByteArray m_bytes;
};

// One command list: a name, 32 commands and the list's data mode.
class TCmdList {
public:
    static constexpr qsizetype Size = 27536;
    static constexpr int RowCount = 32;
    static constexpr std::int32_t ListMarker = 27061985;

    TCmdList();
    explicit TCmdList(const QByteArray& bytes);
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
    TCmdEntry& entry(int row) { return m_entries.at(std::size_t(row - 1)); }
    const TCmdEntry& entry(int row) const { return m_entries.at(std::size_t(row - 1)); }

    void setDefaults(int list);
    bool sameFields(const TCmdList& other) const;

private:
    // The name and the fields after the entries, joined without the entry area between
    // them: the entries live in m_entries.
    QByteArray m_frame;
    std::array<TCmdEntry, RowCount> m_entries;
};

// The window's sending settings, stored after the lists.
class TCmdListConfig {
public:
    static constexpr qsizetype Size = 288;

    TCmdListConfig() : m_bytes(FixedRecord::zeros<Size>()) {}
    explicit TCmdListConfig(const QByteArray& bytes);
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
class TCmdListFile {
public:
    static constexpr int ListCount = 100;
    static constexpr qsizetype ConfigOffset = ListCount * TCmdList::Size;
    static constexpr qsizetype Size = ConfigOffset + TCmdListConfig::Size;

    TCmdListFile() = default;
    // Takes the first Size bytes; missing ones are zero.
    explicit TCmdListFile(const QByteArray& bytes);
    QByteArray bytes() const;

    // list 1..100
    TCmdList& list(int list) { return m_lists.at(std::size_t(list - 1)); }
    const TCmdList& list(int list) const { return m_lists.at(std::size_t(list - 1)); }
    TCmdListConfig& config() { return m_config; }
    const TCmdListConfig& config() const { return m_config; }

private:
    std::array<TCmdList, ListCount> m_lists;
    TCmdListConfig m_config;
};

static_assert(TCmdListFile::Size == 2753888);
