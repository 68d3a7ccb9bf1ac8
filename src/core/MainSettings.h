#pragma once

#include "SendMode.h"
#include "StoreOutcome.h"
#include "WriteHold.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// The bits of a stored font style byte.
namespace FontStyle {
inline constexpr std::uint8_t Bold = 0x01;
inline constexpr std::uint8_t Italic = 0x02;
inline constexpr std::uint8_t Underline = 0x04;
inline constexpr std::uint8_t StrikeOut = 0x08;
inline constexpr bool has(std::uint8_t style, std::uint8_t bit) {
    return (style & bit) != 0;
}
inline constexpr std::uint8_t with(std::uint8_t style, std::uint8_t bit, bool on) {
    return on ? std::uint8_t(style | bit) : std::uint8_t(style & ~bit);
}
} // namespace FontStyle

// The main settings record, kept whole so that padding and unused bytes are written back
// as they were read. Colours stay raw: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
class MainSettings {
public:
    static constexpr qsizetype kSize = 5172;

    MainSettings(); // all zero, as in a run that found no file
    // A record of any other size is cut or zero-padded to kSize.
    explicit MainSettings(const QByteArray& record);
    const QByteArray& raw() const { return m_raw; }

    // Reads the record from the file at path. Only a whole record is taken; otherwise the
    // record stays zero. A missing file is created empty, with no message.
    StoreLoad load(const QString& path);
    // Replaces the file at path with the record; a file that could not be read is not
    // written either.
    StoreSave save(const QString& path) const;
    // Nothing is written from now on, not even at load, and saves say nothing of it: the
    // user chose it. reason says why.
    void holdWrites(const QString& reason) { m_hold.holdKnown(reason); }

    // The port bar's fields, each with every byte of its stretch of the record.
    enum class PortField { PortName, BaudRate, TimeRx };
    // Takes the field's bytes from another record, as they are (a field written in between
    // may have left bytes behind its text that a plain write would not take back).
    void copyField(PortField field, const MainSettings& from);

    // The log font: the first 12 bytes of the record.
    std::int32_t fontSize() const { return i32(kFontSize); }
    void setFontSize(std::int32_t points) { setI32(kFontSize, points); }
    std::uint32_t fontColor() const { return u32(kFontColor); }
    void setFontColor(std::uint32_t color) { setU32(kFontColor, color); }
    std::uint8_t fontStyle() const { return u8(kFontStyle); }
    void setFontStyle(std::uint8_t style) { setU8(kFontStyle, style); }

    QString portName() const { return text(kPortName, kPortNameMax); }
    // A longer name cut to the field would name another device, or none: the stored name
    // stays, and false says so.
    bool setPortName(const QString& name) {
        if (name.size() > kPortNameMax)
            return false;
        setText(kPortName, kPortNameMax, name);
        return true;
    }
    static constexpr int kPortNameMax = 10;
    // List positions; 255 is no selection.
    std::uint8_t baudRateIndex() const { return u8(kBaudIndex); }
    void setBaudRateIndex(std::uint8_t index) { setU8(kBaudIndex, index); }
    std::uint8_t dataBitsIndex() const { return u8(kDataBitsIndex); }
    void setDataBitsIndex(std::uint8_t index) { setU8(kDataBitsIndex, index); }
    std::uint8_t stopBitsIndex() const { return u8(kStopBitsIndex); }
    void setStopBitsIndex(std::uint8_t index) { setU8(kStopBitsIndex, index); }
    // Wins over the list position when not empty.
    QString baudRateText() const { return text(kBaudText, kBaudTextMax); }
    void setBaudRateText(const QString& rate) { setText(kBaudText, kBaudTextMax, rate); }
    bool autoConnect() const { return flag(kAutoConnect); }
    void setAutoConnect(bool on) { setFlag(kAutoConnect, on); }

    std::int32_t TimeRx() const; // a negative value reads as 0
    void setTimeRx(std::int32_t ms) { setI32(kTimeRx, ms); }
    QString filterText() const { return text(kFilterText, kLineMax); }
    void setFilterText(const QString& filter) { setText(kFilterText, kLineMax, filter); }
    bool filterCapt() const { return flag(kFilterCapt); }
    void setFilterCapt(bool capt) { setFlag(kFilterCapt, capt); }

    std::int32_t LogFontSize() const { return i32(kLogFontSize); } // the font size's copy
    void setLogFontSize(std::int32_t points) { setI32(kLogFontSize, points); }
    std::uint32_t inputBackground() const { return u32(kInputBackground); }
    void setInputBackground(std::uint32_t color) { setU32(kInputBackground, color); }
    std::uint32_t inputFontColor() const { return u32(kInputFontColor); }
    void setInputFontColor(std::uint32_t color) { setU32(kInputFontColor, color); }

    bool visTime() const { return flag(kVisTime); }
    void setVisTime(bool on) { setFlag(kVisTime, on); }
    bool countBytes() const { return flag(kCountBytes); }
    void setCountBytes(bool on) { setFlag(kCountBytes, on); }
    bool StatsShown() const { return i32(kStatsShown) != 0; }
    void setStatsShown(bool shown) { setI32(kStatsShown, shown ? 1 : 0); }
    bool ShowSendMode() const { return i32(kShowSendMode) != 0; }
    void setShowSendMode(bool show) { setI32(kShowSendMode, show ? 1 : 0); }

    SendMode sendMode() const; // a code other than 1..4 reads as Manual
    void setSendMode(SendMode mode) { setU8(kSendMode, std::uint8_t(mode)); }
    std::int32_t period() const { return i32(kPeriod); }
    void setPeriod(std::int32_t ms) { setI32(kPeriod, ms); }
    bool sendOnConnect() const { return flag(kSendOnConnect); }
    void setSendOnConnect(bool on) { setFlag(kSendOnConnect, on); }

    QString consoleLine() const { return text(kConsoleLine, kLineMax); }
    void setConsoleLine(const QString& line) { setText(kConsoleLine, kLineMax, line); }
    QString tailLine() const { return text(kTailLine, kLineMax); }
    void setTailLine(const QString& tail) { setText(kTailLine, kLineMax, tail); }
    bool viewByName() const { return flag(kViewByName); }
    void setViewByName(bool byName) { setFlag(kViewByName, byName); }
    std::int32_t CurrentList() const; // a number outside 1..100 reads as 1
    void setCurrentList(std::int32_t n) { setI32(kCurrentList, n); }

    QString LogDir() const { return text(kLogDir, kLineMax); }
    void setLogDir(const QString& dir) { setText(kLogDir, kLineMax, dir); }
    QString CmdDir() const { return text(kCmdDir, kLineMax); }
    void setCmdDir(const QString& dir) { setText(kCmdDir, kLineMax, dir); }
    QString DataDir() const { return text(kDataDir, kLineMax); }
    void setDataDir(const QString& dir) { setText(kDataDir, kLineMax, dir); }

private:
    // Offsets in the record; the gaps between them are padding or unused.
    static constexpr qsizetype kFontSize = 0;
    static constexpr qsizetype kFontColor = 4;
    static constexpr qsizetype kFontStyle = 8;
    static constexpr qsizetype kPortName = 12;
    static constexpr qsizetype kBaudIndex = 23;
    static constexpr qsizetype kDataBitsIndex = 24;
    static constexpr qsizetype kStopBitsIndex = 25;
    static constexpr qsizetype kAutoConnect = 26;
    static constexpr qsizetype kTimeRx = 28;
    static constexpr qsizetype kFilterText = 32;
    static constexpr qsizetype kLogFontSize = 284;
    static constexpr qsizetype kInputBackground = 288;
    static constexpr qsizetype kInputFontColor = 292;
    static constexpr qsizetype kVisTime = 296;
    static constexpr qsizetype kSendMode = 298;
    static constexpr qsizetype kPeriod = 300;
    static constexpr qsizetype kSendOnConnect = 304;
    static constexpr qsizetype kConsoleLine = 305;
    static constexpr qsizetype kTailLine = 556;
    static constexpr qsizetype kViewByName = 807;
    static constexpr qsizetype kCurrentList = 808;
    static constexpr qsizetype kCountBytes = 812;
    static constexpr qsizetype kFilterCapt = 813;
    static constexpr qsizetype kBaudText = 814;
    static constexpr qsizetype kStatsShown = 1072;
    static constexpr qsizetype kShowSendMode = 1076;
    static constexpr qsizetype kLogDir = 1088;
    static constexpr qsizetype kCmdDir = 1339;
    static constexpr qsizetype kDataDir = 1590;
    static constexpr int kLineMax = 250;
    static constexpr int kBaudTextMax = 255;

    std::int32_t i32(qsizetype offset) const;
    void setI32(qsizetype offset, std::int32_t value);
    std::uint32_t u32(qsizetype offset) const;
    void setU32(qsizetype offset, std::uint32_t value);
    std::uint8_t u8(qsizetype offset) const;
    void setU8(qsizetype offset, std::uint8_t value);
    bool flag(qsizetype offset) const;
    void setFlag(qsizetype offset, bool on);
    QString text(qsizetype offset, int capacity) const;
    void setText(qsizetype offset, int capacity, const QString& text);

    QByteArray m_raw;
    WriteHold m_hold;
};

inline constexpr char kCfgVexaFileName[] = "CfgVexa";
