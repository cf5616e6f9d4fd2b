#include "model/text_codec.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

namespace plova {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The bytes a well-formed UTF-8 sequence starting at s[i] takes (0 for a byte that starts none),
// and the range its second byte must lie in: no overlong forms, no surrogates, nothing above
// U+10FFFF.
struct SequenceStart {
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;
};

SequenceStart StartAt(unsigned char c) {
    SequenceStart r;
    if (c < 0x80) {
        r.n = 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
        r.n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        r.n = 3;
        if (c == 0xE0) r.lo = 0xA0;
        if (c == 0xED) r.hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        r.n = 4;
        if (c == 0xF0) r.lo = 0x90;
        if (c == 0xF4) r.hi = 0x8F;
    }
    return r;
}

// How many bytes from s[i] (at most the sequence's length) agree with a well-formed sequence.
std::size_t WellFormedBytes(std::string_view s, std::size_t i, const SequenceStart& st) {
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    std::size_t k = 1;
    for (; k < st.n && i + k < s.size(); ++k) {
        const unsigned char lo = k == 1 ? st.lo : 0x80, hi = k == 1 ? st.hi : 0xBF;
        if (at(i + k) < lo || at(i + k) > hi) break;
    }
    return k;
}

// Length of the well-formed UTF-8 sequence at s[i], or 0 when there is none.
std::size_t SequenceLength(std::string_view s, std::size_t i) {
    const SequenceStart st = StartAt(static_cast<unsigned char>(s[i]));
    if (st.n <= 1) return st.n;
    return WellFormedBytes(s, i, st) == st.n ? st.n : 0;
}

// Whether s[i..] is the start of a well-formed sequence of more bytes than are left: a
// character cut short by the end of s.
bool IsCutSequence(std::string_view s, std::size_t i) {
    const SequenceStart st = StartAt(static_cast<unsigned char>(s[i]));
    return st.n > s.size() - i && WellFormedBytes(s, i, st) == s.size() - i;
}

// One conversion descriptor per direction and thread; iconv_open is far dearer than a title.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts `in`; calls onBad(remaining input) for a sequence that cannot be converted and
    // skips as many bytes as it returns.
    template <class OnBad> std::string Run(std::string_view in, std::string_view bad, OnBad onBad) {
        std::string out;
        if (cd_ == reinterpret_cast<iconv_t>(-1)) return out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char chunk[1024];
        while (srcLeft > 0) {
            char* dst = chunk;
            std::size_t dstLeft = sizeof chunk;
            const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
            out.append(chunk, static_cast<std::size_t>(dst - chunk));
            if (r != static_cast<std::size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (a sequence cut off at the end): replace and step over it.
            out += bad;
            std::size_t skip = onBad(std::string_view(src, srcLeft));
            if (skip == 0 || skip > srcLeft) skip = 1;
            src += skip;
            srcLeft -= skip;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        char* dst = chunk;
        std::size_t dstLeft = sizeof chunk;
        iconv(cd_, nullptr, nullptr, &dst, &dstLeft);
        out.append(chunk, static_cast<std::size_t>(dst - chunk));
        return out;
    }

private:
    iconv_t cd_;
};

// Walks the bytes: whether they are well-formed UTF-8 up to `end`, the offset where a sequence
// cut short by the end of the bytes starts (or the size), and whether a sequence of three or
// four bytes was seen.
struct Utf8Scan {
    bool valid = true;
    std::size_t end = 0;
    bool wide = false;
};

Utf8Scan ScanUtf8(std::string_view bytes) {
    Utf8Scan r;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t n = SequenceLength(bytes, i);
        if (n == 0) {
            if (IsCutSequence(bytes, i)) break;
            r.valid = false;
            break;
        }
        r.wide = r.wide || n >= 3;
        i += n;
    }
    r.end = i;
    return r;
}

} // namespace

bool IsValidUtf8(std::string_view bytes) {
    const Utf8Scan r = ScanUtf8(bytes);
    return r.valid && r.end == bytes.size();
}

TextEncoding DetectEncoding(std::string_view bytes) {
    const Utf8Scan r = ScanUtf8(bytes);
    if (r.valid && r.end == bytes.size()) return TextEncoding::Utf8;
    // Cut inside its last character: UTF-8 only when the rest holds a character of three or
    // four bytes. Two-byte forms alone prove nothing, as a Shift-JIS text of half-width kana
    // (0xC2..0xDF before 0xA1..0xBF) reads as two-byte UTF-8 and may end in a lone start byte.
    return r.valid && r.wide ? TextEncoding::Utf8 : TextEncoding::Cp932;
}

std::string_view UnreadBomEncoding(std::string_view head) {
    if (head.starts_with(std::string_view("\xFF\xFE\0\0", 4))) return "UTF-32LE";
    if (head.starts_with(std::string_view("\0\0\xFE\xFF", 4))) return "UTF-32BE";
    if (head.starts_with("\xFF\xFE")) return "UTF-16LE";
    if (head.starts_with("\xFE\xFF")) return "UTF-16BE";
    return {};
}

std::string DecodeText(std::string_view bytes, TextEncoding enc) {
    if (enc == TextEncoding::Cp932) {
        thread_local Converter fromCp932("UTF-8", "CP932");
        // A byte CP932 cannot place is skipped alone, so a stray lead byte does not eat the
        // character after it twice.
        return fromCp932.Run(bytes, kReplacement, [](std::string_view) { return std::size_t{1}; });
    }
    if (bytes.starts_with(kUtf8Bom)) bytes.remove_prefix(kUtf8Bom.size());
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t n = SequenceLength(bytes, i);
        if (n == 0) {
            out += kReplacement;
            // A character cut short by the end is one character lost, not one per byte.
            if (IsCutSequence(bytes, i)) break;
            ++i;
        } else {
            out.append(bytes.substr(i, n));
            i += n;
        }
    }
    return out;
}

namespace {

struct FormOf {
    std::string_view character, form;
};

// Characters CP932 lacks whose meaning it holds in another code point: the canonical
// equivalents of the Ohm, Angstrom and Kelvin signs, the micro sign's Greek letter, and the
// look-alikes Japanese texts use for the middle dot and the no-break space. Every form here is
// one CP932 has (the table's test converts each).
constexpr FormOf kCp932Forms[] = {
    {"\u00A0", " "},      // NO-BREAK SPACE -> SPACE
    {"\u00B5", "\u03BC"}, // MICRO SIGN -> GREEK SMALL LETTER MU
    {"\u00B7", "\u30FB"}, // MIDDLE DOT -> KATAKANA MIDDLE DOT
    {"\u00C5", "\u212B"}, // LATIN CAPITAL LETTER A WITH RING ABOVE -> ANGSTROM SIGN
    {"\u2126", "\u03A9"}, // OHM SIGN -> GREEK CAPITAL LETTER OMEGA
    {"\u212A", "K"},      // KELVIN SIGN -> LATIN CAPITAL LETTER K
};

// The text with every character of the table in its CP932 form.
std::string WithCp932Forms(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = std::max<std::size_t>(1, SequenceLength(utf8, i));
        const std::string_view ch = utf8.substr(i, n);
        const std::string_view form = n > 1 ? Cp932Form(ch) : std::string_view();
        out += form.empty() ? ch : form;
        i += n;
    }
    return out;
}

} // namespace

std::string_view Cp932Form(std::string_view utf8Character) {
    for (const FormOf& f : kCp932Forms)
        if (f.character == utf8Character) return f.form;
    return {};
}

std::string Utf8ToCp932(std::string_view utf8, bool* lost) {
    thread_local Converter toCp932("CP932", "UTF-8");
    if (lost) *lost = false;
    const bool ascii = std::all_of(utf8.begin(), utf8.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string mapped = ascii ? std::string() : WithCp932Forms(utf8);
    // One '?' per character: skip the whole sequence iconv stopped at.
    return toCp932.Run(ascii ? utf8 : std::string_view(mapped), "?", [lost](std::string_view rest) {
        // U+FFFD already stands for bytes that no encoding could read: "?" loses nothing more.
        if (lost && !rest.starts_with(kReplacement)) *lost = true;
        const std::size_t n = SequenceLength(rest, 0);
        return n == 0 ? std::size_t{1} : n;
    });
}

std::string_view WithoutCutUtf8Tail(std::string_view s) {
    for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[s.size() - k]);
        if ((c & 0xC0) == 0x80) continue;
        if (c >= 0xC0 && (c >= 0xF0 ? 4u : c >= 0xE0 ? 3u : 2u) > k) s.remove_suffix(k);
        break;
    }
    return s;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
    std::u16string out;
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t n = SequenceLength(utf8, i);
        if (n == 0) {
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // The lead byte's payload bits, then six bits from each continuation byte.
        const auto lead = static_cast<unsigned char>(utf8[i]);
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (std::size_t k = 1; k < n; ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += n;
    }
    return out;
}

std::size_t Utf8Length(std::string_view utf8) {
    std::size_t n = 0;
    for (unsigned char c : utf8) n += (c & 0xC0) != 0x80;
    return n;
}

} // namespace plova
