/*
 * Turns a message into one line of output in one of three styles and writes it to a stream. Both
 * reporting calls of LineReporter end in MessageLine, which runs free text through EscapeControls
 * for the plain and gnu styles and through JsonString for json. Either way line ends in the text
 * are escaped, so the newline that ReportAt adds is the only one a message puts out.
 */
#include "cli/message_lines.h"

#include <cstdio>

namespace plova {

namespace {

void Hex(std::string& out, const char* form, unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, form, v);
    out += buf;
}

std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Unsigned, because where char is signed the bytes of a UTF-8 sequence would be negative
        // and pass the test for being below 0x20.
        const auto c = static_cast<unsigned char>(s[i]);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F)
                Hex(out, "\\u%04x", c);
            else
                out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* SeverityName(Severity s) {
    return s == Severity::Error ? "error" : "warning";
}

} // namespace

std::optional<MessageStyle> ParseMessageStyle(std::string_view name) {
    if (name == "lines") return MessageStyle::Lines;
    if (name == "gnu") return MessageStyle::Gnu;
    if (name == "json") return MessageStyle::Json;
    return std::nullopt;
}

std::string EscapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\t')
            out += "\\t";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7F)
            Hex(out, "\\x%02x", c);
        else if (c == 0xC2 && i + 1 < text.size() &&
                 (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80) {
            // U+0080..U+009F: terminals take some of them (CSI) as the start of a sequence.
            Hex(out, "\\u%04x", static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string MessageLine(const Message& m, MessageStyle style) {
    switch (style) {
    case MessageStyle::Lines:
        return EscapeControls(m.title) + '\t' + EscapeControls(m.text);
    case MessageStyle::Gnu: {
        std::string where = m.file.empty() ? "plova" : EscapeControls(m.file);
        if (!m.file.empty() && m.line > 0) where += ':' + std::to_string(m.line);
        return where + ": " + SeverityName(m.severity) + ": " + EscapeControls(m.text);
    }
    case MessageStyle::Json: {
        std::string j = "{\"slot\":";
        // Slots 1 to 6 become "A" to "F", so 3 gives "C"; a number outside that range gives null.
        j += m.slotNo >= 1 && m.slotNo <= 6 ? std::string("\"") + char('A' + m.slotNo - 1) + '"'
                                            : std::string("null");
        j += ",\"title\":" + JsonString(m.title);
        j += ",\"text\":" + JsonString(m.text);
        j += std::string(",\"severity\":\"") + SeverityName(m.severity) + '"';
        j += ",\"file\":" + (m.file.empty() ? std::string("null") : JsonString(m.file));
        j += ",\"line\":" + (m.line > 0 ? std::to_string(m.line) : std::string("null"));
        return j + '}';
    }
    }
    return {};
}

void LineReporter::Report(std::string_view title, std::string_view text) {
    // With no file and zeros for the numbers, gnu prints "plova: warning: ..." and json prints
    // null for slot, file and line.
    ReportAt(Message{title, text, Severity::Warning, {}, 0, 0});
}

void LineReporter::ReportAt(const Message& m) {
    out_ << MessageLine(m, style_) << '\n';
    out_.flush();
}

} // namespace plova
