// Cmt: the comment data file, printed line by line under the slot's graph in the fixed-pitch
// face, each line broken into pieces no wider than the frame plus 100 mm (by one character).
#include <string_view>

#include "layout/page.h"
#include "model/comment_file.h"
#include "model/messages.h"
#include "model/text_codec.h"
#include "render/elements.h"
#include "render/page_text_cut.h"

namespace plova {

namespace {

// The most text lines one comment file draws: 10 000 lines on a 297 mm page are 0.03 mm apart,
// closer than a dot of a 600-dpi printer.
constexpr std::size_t kMaxCommentPieces = 10000;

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
// wide limit) quadratic, so the length is searched for: from the length of the piece before
// (the pieces of one text are mostly alike, and then two measurements find it), by doubling
// steps away from it and then halving; for widths that never shrink as a piece grows (character
// widths added up, none negative) the break falls on the same character as growing one by one.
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
        // Whether the piece of `end` bytes stops; the end of the rest or a line feed stops it
        // without a measurement, so `cap` itself is asked apart.
        auto stops = [&](std::size_t end) { return end >= cap || Reaches(rest, end); };
        auto at = [&](std::uint64_t chars) { return std::min(AdvanceChars(rest, 0, chars), cap); };

        const std::size_t first = NextCharEnd(rest, 0);
        if (stops(first)) return Found(rest, first);
        // lo never stops, hi does: first from the last piece's length, then away from it.
        std::size_t lo = first, hi;
        const std::uint64_t guess = lastChars_ > 1 ? lastChars_ : 2;
        std::size_t g = at(guess);
        if (g >= cap ? Reaches(rest, cap) : stops(g)) {
            hi = g;
            for (std::uint64_t step = 1; step < guess; step *= 2) {
                const std::size_t down = at(guess - step);
                if (down <= first) break;
                if (down >= hi) continue; // still past the end of a shorter rest
                if (!Reaches(rest, down)) {
                    lo = down;
                    break;
                }
                hi = down;
            }
        } else if (g >= cap) {
            return Found(rest, cap); // never reaches the limit: measured once
        } else {
            lo = g;
            for (std::uint64_t step = 1;; step *= 2) {
                hi = AdvanceChars(rest, lo, step);
                if (hi >= cap) {
                    hi = cap;
                    if (!Reaches(rest, cap)) return Found(rest, cap);
                    break;
                }
                if (Reaches(rest, hi)) break;
                lo = hi;
            }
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
        return Found(rest, hi);
    }

    // Keeps the length of the piece as the next search's start.
    std::size_t Found(std::string_view rest, std::size_t end) {
        lastChars_ = Utf8Length(rest.substr(0, end));
        return end;
    }

    DrawSurface& s_;
    float limit_;
    std::string_view line_;
    std::size_t pos_ = 0;
    std::size_t nextLf_ = std::string_view::npos;
    std::uint64_t lastChars_ = 0;
};

// Whether a text cell centred at y with height lh starts below the bottom of the page.
bool BelowPage(float y, double lh) {
    return y - lh / 2 >= kPageHeightMm;
}

// Whether it ends above the top of the page.
bool AbovePage(float y, double lh) {
    return y + lh / 2 <= 0;
}

} // namespace

void Cmt(PlovaState& st, DrawSurface& s, const std::string& path, const ReadContext& ctx) {
    std::string bytes;
    if (!ReadCommentFile(path, bytes)) {
        // The graph is drawn already: say so on the screen and go on without the comments.
        const std::string text = msg::CannotOpenComment(path);
        Say(ctx, Message{FormatTitle(ctx.slotNo), text, Severity::Warning, path, 0});
        return;
    }
    const TextEncoding enc = DetectEncoding(bytes);
    std::string_view text = bytes;
    if (enc == TextEncoding::Utf8 && text.starts_with(kUtf8Bom))
        text.remove_prefix(kUtf8Bom.size());

    const FormatData& fd = st.fd;
    const TextCell cell = s.CellFor(2.0 * fd.CommentTextSize);
    const double w = cell.w;
    const double lh = cell.h; // the cell height: the same mm on every surface
    const float x = fd.OriginX - 10;
    float y = static_cast<float>(st.edges.CommentTop + lh / 2);
    const bool fontPerLine = s.traits().fontPerText;

    // Measured with the screen's cell of 2 x the comment size where the surface needs it; the
    // printer fits a font to each line (to what the page shows of it).
    TextFont font{fd.FixedFace, w, 2.0 * fd.CommentTextSize, 0, ""};
    if (!fontPerLine) s.SelectTextFont(font);

    // Lines whose cells start below the page cannot be seen on any surface, and the page is
    // already reported as too long; more lines than kMaxCommentPieces on one page stand closer
    // than a printer dot (a comment size near 0 may not even move y). Either way the rest of
    // the file is left out, so a file of endless lines ends here.
    std::size_t pieces = 0;
    auto Enough = [&] { return BelowPage(y, lh) || pieces >= kMaxCommentPieces; };

    PieceBreaker breaker(s, fd.XAxisLength + 100);
    const auto width = [&s](std::string_view t) { return s.TextWidth(t); };
    ForEachCommentLine(text, [&](std::string_view raw) {
        std::string line = DecodeText(raw, enc);
        // The decoder drops a byte order mark at the start of what it is given; only the
        // file's own (already gone) is one, at the start of a later line it is a character.
        if (enc == TextEncoding::Utf8 && raw.starts_with(kUtf8Bom) && !line.starts_with(kUtf8Bom))
            line.insert(0, kUtf8Bom);
        if (fontPerLine) {
            font.fitSample = line;
            s.SelectTextFont(font);
        }
        breaker.StartLine(line);
        do {
            // The piece is broken as a whole; only what can lie on the sheet is drawn.
            const std::string_view piece = breaker.Next();
            if (!AbovePage(y, lh) && x < kPageWidthMm)
                s.DrawText(x, y, CutToRoom(piece, kPageWidthMm - x, width));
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
