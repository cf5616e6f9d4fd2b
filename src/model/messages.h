#pragma once
// Reading modes, the reporter through which messages reach the user, and the system's message
// texts and titles. Texts are UTF-8.

#include <cstdint>
#include <string>
#include <string_view>

namespace plova {

// Reporting: the screen drawing, every failed check is shown and some end the slot.
// Silent: printer and metafile drawings, replacements without a word, nothing ends a slot early.
enum class Mode { Reporting, Silent };

// Error: the message ends the slot (or, for the page check, the print); Warning: the drawing goes
// on with a replaced value or without the comments.
enum class Severity { Warning, Error };

// One message box, with where it comes from, for listings that point editors at the line.
struct Message {
    std::string_view title, text;
    Severity severity = Severity::Warning;
    std::string_view file; // the file the message is about; empty when none is
    std::int32_t line = 0; // 1-based line of the item that caused it; 0 when no line applies
    int slotNo = 0;        // 1..6 for A..F (the gate fills it in); 0 for the page
};

// Shows one message and returns when the user has acknowledged it.
class Reporter {
public:
    virtual ~Reporter() = default;
    virtual void Report(std::string_view title, std::string_view text) = 0;
    // The drawing reports through this; a reporter that lists places overrides it.
    virtual void ReportAt(const Message& m) { Report(m.title, m.text); }
};

// Swallows everything: used by the silent passes, which must never show a message.
class NullReporter final : public Reporter {
public:
    void Report(std::string_view, std::string_view) override {}
};

// Everything a reading or drawing routine needs to report besides the file and the records.
struct ReadContext {
    Mode mode = Mode::Reporting;
    Reporter* reporter = nullptr;
    int slotNo = 1; // 1..6
};

// The one gate of every message: only a reporting pass shows anything.
inline void Say(const ReadContext& ctx, Message m) {
    if (ctx.mode != Mode::Reporting || !ctx.reporter) return;
    m.slotNo = ctx.slotNo;
    ctx.reporter->ReportAt(m);
}

// Slot numbers are 1..6 (A..F). Slots 5 and 6 have an empty title.
std::string FormatTitle(int slotNo);
std::string NumericTitle(int slotNo);

namespace msg {
// Fixed part of the format data file.
inline constexpr std::string_view XmnXmx =
    "XMN を XMX より小さく設定して下さい。描画を中断します。";
inline constexpr std::string_view Xlg =
    "XLG は 0, 1 の中から選んで下さい。XLG=0 として描画を続行します。";
inline constexpr std::string_view Fnt =
    "FNT は 0, 1 から選んで下さい。FNT=0 として描画を継続します。";
inline constexpr std::string_view YmnYmx =
    "YMN を YMX より小さく設定して下さい。描画を中断します。";
inline constexpr std::string_view Ylg =
    "YLG は 0, 1 の中から選んで下さい。YLG=0 として描画を続行します。";
inline constexpr std::string_view Xnd =
    "XND は 0 から 6 までの整数から選んで下さい。XND=0 として描画を継続します。";
inline constexpr std::string_view Xdv =
    "XDV は 1 以上に設定して下さい。XDV=1 として描画を継続します。";
inline constexpr std::string_view XmnDigits =
    "XMN の整数部は (7-XND) 桁以下の数字にして下さい。描画を中断します。";
inline constexpr std::string_view XmxDigits =
    "XMX の整数部は (7-XND) 桁以下の数字にして下さい。描画を中断します。";
inline constexpr std::string_view Xds =
    "XDS は -1 < XDS < 1 の範囲で設定して下さい。XDS=0 として描画を継続します。";
inline constexpr std::string_view Ynd =
    "YND は 0 から 6 までの整数から選んで下さい。YND=0 として描画を継続します。";
inline constexpr std::string_view Ydv =
    "YDV は 1 以上に設定して下さい。YDV=1 として描画を継続します。";
inline constexpr std::string_view YmnDigits =
    "YMN の整数部は (7-YND) 桁以下の数字にして下さい。描画を中断します。";
inline constexpr std::string_view YmxDigits =
    "YMX の整数部は (7-YND) 桁以下の数字にして下さい。描画を中断します。";
inline constexpr std::string_view Yds =
    "YDS は -1 < YDS < 1 の範囲で設定して下さい。YDS=0 として描画を継続します。";
inline constexpr std::string_view Xlp =
    "XLP は  0, 1, 2 の中から選んで下さい。XLP=1 として描画を継続します。";
inline constexpr std::string_view Ylp =
    "YLP は  0, 1, 2 の中から選んで下さい。YLP=1 として描画を継続します。";
// Series lines.
inline constexpr std::string_view Pcl =
    "PCL は 0 から 15 までの整数から選んで下さい。PCL=0 にして描画を継続します。";
inline constexpr std::string_view Ltp =
    "LTP は 5 以下の整数から選んで下さい。LTP=0 にして描画を継続します。";
inline constexpr std::string_view Rps =
    "RPS は 0, 1, 2 の中から選んで下さい。RPS=0 にして描画を継続します。";
// Numeric data file.
inline constexpr std::string_view BadCount =
    "データ数が不正です。ファイルを見直して下さい。描画を中断します。";
inline constexpr std::string_view NoLogarithm =
    "ゼロ，負数に対数値はありません。描画を中断します。";
inline constexpr std::string_view EqualX = "ゼロで割られます。IPL=0 にして描画を継続します。";
// The read-error trap of the driver.
inline constexpr std::string_view BadData =
    "データが不正です。ファイルを見直して下さい。描画を中断します。";
// Page check after the screen drawing (title "Format Data Error").
inline constexpr std::string_view PageOverflow = "ページを越えます。印刷はできません。";
inline constexpr std::string_view PageOverflowTitle = "Format Data Error";
// The page check as a message: it ends the print, no file is to blame.
inline constexpr Message PageOverflowMessage{
    PageOverflowTitle, PageOverflow, Severity::Error, {}, 0, 0};

// Files that cannot be opened or end too early, in the system's style. NAME is the file's path.
std::string CannotOpenFormat(std::string_view path);
std::string CannotOpenNumeric(std::string_view path);
std::string FormatTooShort(std::string_view path);
std::string BadValueBeforeData(std::string_view path);
std::string CannotOpenComment(std::string_view path);
} // namespace msg

} // namespace plova
