/*
 * Formats numbers, integers and text into one fixed buffer and passes it to a QIODevice as room
 * runs out. Strings are copied in piecewise; the other writers reserve their longest output with
 * Room, write through its pointer, then advance used_. Output must end with Flush, since no
 * destructor writes the remainder.
 */
#include "render/svg_stream.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "render/write_all.h"

namespace plova {

namespace {

// Enough for any output here: a double's shortest form takes at most 24 characters and a long long
// 20, so the to_chars error code goes unchecked.
constexpr std::size_t kMaxNumber = 32;

char* PutNumber(char* p, double v) {
    if (!std::isfinite(v)) v = 0; // nothing drawable: keep the document readable
    // Whole values, the points of almost every shape, as integers (and never "-0").
    if (std::fabs(v) < 1e15) {
        // The bound above keeps this cast within long long's range. 2.5 truncates to 2, fails the
        // comparison and takes the shortest form below.
        const auto whole = static_cast<long long>(v);
        if (static_cast<double>(whole) == v) return std::to_chars(p, p + kMaxNumber, whole).ptr;
    }
    return std::to_chars(p, p + kMaxNumber, v).ptr;
}

} // namespace

void AppendSvgNumber(std::string& out, double v) {
    char buf[kMaxNumber];
    out.append(buf, PutNumber(buf, v));
}

SvgStream::SvgStream(QIODevice& out) : out_(out), buf_(kBufferSize) {}

void SvgStream::Spill() {
    // After a failure the rest is dropped: the document is lost and the reason already known.
    if (!failed_ && used_ > 0 && !WriteAll(out_, buf_.data(), qint64(used_))) failed_ = true;
    // Emptied even after a failure; a buffer left full would keep the loop in operator<< from ever
    // ending.
    used_ = 0;
}

char* SvgStream::Room(std::size_t n) {
    if (kBufferSize - used_ < n) Spill();
    return buf_.data() + used_;
}

SvgStream& SvgStream::operator<<(std::string_view s) {
    while (!s.empty()) {
        // With 65530 bytes used, a 10-byte string puts 6 here, spills, then puts the other 4.
        const std::size_t n = std::min(s.size(), kBufferSize - used_);
        std::memcpy(buf_.data() + used_, s.data(), n);
        used_ += n;
        s.remove_prefix(n);
        if (used_ == kBufferSize) Spill();
    }
    return *this;
}

SvgStream& SvgStream::operator<<(char c) {
    *Room(1) = c;
    ++used_;
    return *this;
}

SvgStream& SvgStream::Number(double v) {
    char* p = Room(kMaxNumber);
    // PutNumber returns one past its last character, so the unused part of the reserved room stays
    // free.
    used_ = std::size_t(PutNumber(p, v) - buf_.data());
    return *this;
}

SvgStream& SvgStream::Int(long long v) {
    char* p = Room(kMaxNumber);
    used_ = std::size_t(std::to_chars(p, p + kMaxNumber, v).ptr - buf_.data());
    return *this;
}

SvgStream& SvgStream::Text(QStringView s) {
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = s[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(s[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), s[i + 1].unicode());
            ++i;
        } else if (QChar::isSurrogate(c)) {
            c = 0xFFFD;
        }
        switch (c) {
        case '&':
            *this << "&amp;";
            // Goes on with the next character, past the encoding below; a break would also write
            // the raw character.
            continue;
        case '<':
            *this << "&lt;";
            continue;
        case '>':
            *this << "&gt;";
            continue;
        case '"':
            *this << "&quot;";
            continue;
        case '\'':
            *this << "&apos;";
            continue;
        default:
            break;
        }
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF)
            continue;
        // Four bytes is the longest UTF-8 sequence. U+00E9 takes the two-byte branch and becomes
        // C3 A9.
        char* p = Room(4);
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
        used_ = std::size_t(p - buf_.data());
    }
    return *this;
}

bool SvgStream::Flush() {
    Spill();
    // failed_ is never cleared, so this also reports failures of earlier spills.
    return !failed_;
}

} // namespace plova
