#pragma once
// The headless commands' message lines: one line per message box, in one of three styles.
//
//   lines (default)  TITLE<TAB>TEXT, the box's title and text as they stand
//   gnu              FILE:LINE: error|warning: TEXT (FILE: … without a line, plova: … without a
//                    file), which editors' compile modes jump from
//   json             one object a line: slot, title, text, severity, file, line
//
// Control characters of the files' text (titles, paths) never reach the terminal raw: they are
// written as \t, \n, \r or \xNN (\uNNNN for the C1 controls), and JSON escapes its own way, so
// one message is always one line.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "model/messages.h"

namespace plova {

enum class MessageStyle { Lines, Gnu, Json };

// "lines", "gnu" or "json".
std::optional<MessageStyle> ParseMessageStyle(std::string_view name);

// One message as its line, without the line end.
std::string MessageLine(const Message& m, MessageStyle style);

// Text safe for a terminal line: control characters written as escapes.
std::string EscapeControls(std::string_view text);

class LineReporter final : public Reporter {
public:
    LineReporter(std::ostream& out, MessageStyle style) : out_(out), style_(style) {}
    void Report(std::string_view title, std::string_view text) override;
    void ReportAt(const Message& m) override;

private:
    std::ostream& out_;
    MessageStyle style_;
};

} // namespace plova
