// Cmt: the comment data file, printed line by line under the slot's graph in the fixed-pitch
// face, each line broken into pieces no wider than the frame plus 100 mm (by one character).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "layout/page.h"
#include "model/messages.h"
#include "model/preread_files.h"
#include "model/text_codec.h"
#include "render/elements.h"

namespace plova {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The most of a comment file that is read: far more than an A4 page can show at any readable
// size, and a bound on the memory a huge file can take.
constexpr std::size_t kMaxCommentBytes = 4 * 1024 * 1024;
// The most text lines one comment file draws: 10 000 lines on a 297 mm page are 0.03 mm apart,
// closer than a dot of a 600-dpi printer.
constexpr std::size_t kMaxCommentPieces = 10000;

// Drops a UTF-8 sequence cut short at the end of s, so a cut cannot make the text look like CP932.
std::string_view WithoutCutUtf8(std::string_view s) {
    for (std::size_t k = 1; k <= 3 && k <= s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[s.size() - k]);
        if ((c & 0xC0) == 0x80) continue;
        if (c >= 0xC0 && (c >= 0xF0 ? 4u : c >= 0xE0 ? 3u : 2u) > k) s.remove_suffix(k);
        break;
    }
    return s;
}

// The file, read in blocks into one string, at most kMaxCommentBytes of it (a longer file is cut
// after its last whole line within the limit). False when the file cannot be opened or a read
// fails (a folder opens but does not read).
bool ReadWholeFile(const std::string& path, std::string& out) {
    const std::string* kept = PrereadBytes(path); // standard input or a FIFO, read once
    if (kept && kept->empty()) return true;
    std::FILE* f = kept ? fmemopen(const_cast<char*>(kept->data()), kept->size(), "rb")
                        : std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (!ec)
        out.reserve(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxCommentBytes)));
    char block[1 << 16];
    std::size_t n;
    bool more = false;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
        if (out.size() + n > kMaxCommentBytes) {
            out.append(block, kMaxCommentBytes - out.size());
            more = true;
            break;
        }
        out.append(block, n);
    }
    const bool ok = !std::ferror(f);
    std::fclose(f);
    if (more) {
        const std::size_t cr = out.rfind('\r');
        out.resize(cr != std::string::npos ? cr + 1 : WithoutCutUtf8(out).size());
    }
    return ok;
}

// Lines end at CR or CR LF, and the end of the file ends the last one; a lone LF stays in its
// line. A CR byte is never part of a UTF-8 or CP932 character, so lines can be cut in the raw
// bytes and decoded one at a time.
// f returns false to stop.
template <class F> void ForEachLine(std::string_view bytes, F&& f) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t cr = bytes.find('\r', pos);
        if (cr == std::string_view::npos) {
            f(bytes.substr(pos));
            return;
        }
        if (!f(bytes.substr(pos, cr - pos))) return;
        pos = cr + 1;
        if (pos < bytes.size() && bytes[pos] == '\n') ++pos;
    }
}

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset just past the character that starts at i (i < s.size()).
std::size_t NextCharEnd(std::string_view s, std::size_t i) {
    ++i;
    while (i < s.size() && IsContinuation(s[i])) ++i;
    return i;
}

std::size_t AdvanceChars(std::string_view s, std::size_t i, std::uint64_t n) {
    for (; n > 0 && i < s.size(); --n) i = NextCharEnd(s, i);
    return i;
}

// Breaks lines into pieces. The rule: the piece grows one character at a time from the first
// one and stops at the first length that is all of the rest, ends with a line feed, or measures
// at least the limit. Measuring every length would make a long piece (narrow characters, or a
// wide limit) quadratic, so the length is found by doubling and then halving; for widths that
// never shrink as a piece grows (character widths added up, none negative) the break falls on
// the same character as growing one by one.
class PieceBreaker {
public:
    PieceBreaker(DrawSurface& s, float limit) : s_(s), limit_(limit) {}

    // Starts a new line: the pieces are taken from its front, in order.
    void StartLine(std::string_view line) {
        line_ = line;
        pos_ = 0;
        nextLf_ = line.find('\n');
    }
    bool Done() const { return pos_ >= line_.size(); }

    // The next piece (empty only for an empty line).
    std::string_view Next() {
        const std::string_view rest = line_.substr(pos_);
        const std::size_t n = rest.empty() ? 0 : Length(rest);
        pos_ += n;
        return rest.substr(0, n);
    }

private:
    bool Reaches(std::string_view rest, std::size_t end) {
        return !(s_.TextWidth(rest.substr(0, end)) < limit_);
    }

    std::size_t Length(std::string_view rest) {
        if (nextLf_ != std::string_view::npos && nextLf_ < pos_) nextLf_ = line_.find('\n', pos_);
        // Without a width to stop it, the piece ends after the next line feed or with the rest.
        const std::size_t cap =
            nextLf_ == std::string_view::npos ? rest.size() : nextLf_ - pos_ + 1;
        auto stops = [&](std::size_t end) { return end >= cap || Reaches(rest, end); };

        std::size_t lo = NextCharEnd(rest, 0);
        if (stops(lo)) return lo;
        // From here on lo never stops; double until a length stops, then halve back.
        std::size_t hi = lo;
        for (std::uint64_t step = 1;; step *= 2) {
            hi = AdvanceChars(rest, lo, step);
            if (hi > cap) hi = cap;
            if (stops(hi)) break;
            lo = hi;
        }
        while (NextCharEnd(rest, lo) < hi) {
            std::size_t mid = lo + (hi - lo) / 2;
            while (mid > lo && IsContinuation(rest[mid])) --mid;
            if (mid == lo) mid = NextCharEnd(rest, lo);
            if (Reaches(rest, mid))
                hi = mid;
            else
                lo = mid;
        }
        return hi;
    }

    DrawSurface& s_;
    float limit_;
    std::string_view line_;
    std::size_t pos_ = 0;
    std::size_t nextLf_ = std::string_view::npos;
};

// Whether a text cell centred at y with height lh starts below the bottom of the page.
bool BelowPage(float y, double lh) {
    return y - lh / 2 >= kPageHeightTwips / double(kTwipsPerMm);
}

} // namespace

void Cmt(PlovaState& st, DrawSurface& s, const std::string& path, const ReadContext& ctx) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        // The graph is drawn already: say so on the screen and go on without the comments.
        if (ctx.mode == Mode::Reporting && ctx.reporter)
            ctx.reporter->Report(FormatTitle(ctx.slotNo), msg::CannotOpenComment(path));
        return;
    }
    const TextEncoding enc = DetectEncoding(bytes);
    std::string_view text = bytes;
    if (enc == TextEncoding::Utf8 && text.starts_with(kBom)) text.remove_prefix(kBom.size());

    const FormatData& fd = st.fd;
    const double w = 2.0 * fd.CommentTextSize * s.FontScale();
    const double lh = 1.5 * w / s.DotsPerMmY(); // the cell height: the same mm on every surface
    const float x = fd.OriginX - 10;
    float y = static_cast<float>(st.edges.CommentTop + lh / 2);
    const bool fontPerLine = s.traits().fontPerText;

    // Measured with the screen's cell of 2 x the comment size where the surface needs it; the
    // printer fits a font to each whole line.
    TextFont font{fd.FixedFace, w, 2.0 * fd.CommentTextSize, 0, ""};
    if (!fontPerLine) s.SelectTextFont(font);

    // Lines whose cells start below the page cannot be seen on any surface, and the page is
    // already reported as too long; more lines than kMaxCommentPieces on one page stand closer
    // than a printer dot (a comment size near 0 may not even move y). Either way the rest of
    // the file is left out, so a file of endless lines ends here.
    std::size_t pieces = 0;
    auto Enough = [&] { return BelowPage(y, lh) || pieces >= kMaxCommentPieces; };

    PieceBreaker breaker(s, fd.XAxisLength + 100);
    ForEachLine(text, [&](std::string_view raw) {
        std::string line = DecodeText(raw, enc);
        // The decoder drops a byte order mark at the start of what it is given; only the
        // file's own (already gone) is one, at the start of a later line it is a character.
        if (enc == TextEncoding::Utf8 && raw.starts_with(kBom) && !line.starts_with(kBom))
            line.insert(0, kBom);
        if (fontPerLine) {
            font.fitSample = line;
            s.SelectTextFont(font);
        }
        breaker.StartLine(line);
        do {
            s.DrawText(x, y, breaker.Next());
            ++pieces;
            y = static_cast<float>(y + lh);
            if (y > st.DrawnBottom) st.DrawnBottom = y;
        } while (!breaker.Done() && !Enough());
        if (fontPerLine) s.ReleaseTextFont();
        return !Enough();
    });

    if (!fontPerLine) s.ReleaseTextFont();
}

} // namespace plova
