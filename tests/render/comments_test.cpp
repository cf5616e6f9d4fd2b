#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/messages.h"
#include "model/text_codec.h"
#include "render/elements.h"
#include "render/page_text_cut.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

namespace fs = std::filesystem;

struct RecordingReporter : Reporter {
    std::vector<std::pair<std::string, std::string>> seen;
    void Report(std::string_view title, std::string_view text) override {
        seen.emplace_back(std::string(title), std::string(text));
    }
};

// Widths that differ from character to character (some zero), added up: the break must fall
// where growing the piece one character at a time would put it.
// Its lines stand 1/1000 of a unit apart, so thousands of pieces fit on the sheet.
class UnevenSurface : public RecordingSurface {
public:
    UnevenSurface() : RecordingSurface(1, 1000, 1, 1) {}
    static double CharWidth(char32_t c) { return static_cast<double>(c % 7) * 0.75; }

protected:
    float DoTextWidth(std::string_view text) override {
        double sum = 0;
        for (char32_t c : CodePoints(text)) sum += CharWidth(c);
        return static_cast<float>(sum);
    }

public:
    static std::vector<char32_t> CodePoints(std::string_view s) {
        std::vector<char32_t> out;
        for (std::size_t i = 0; i < s.size();) {
            const auto b = static_cast<unsigned char>(s[i]);
            const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
            for (int j = 1; j < n; ++j)
                c = (c << 6) | (static_cast<unsigned char>(s[i + j]) & 0x3F);
            out.push_back(c);
            i += static_cast<std::size_t>(n);
        }
        return out;
    }
};

class Comments : public ::testing::Test {
protected:
    Comments() {
        dir = fs::temp_directory_path() /
              ("plova-comments-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir);
        FormatData& fd = st.fd;
        fd.FrameLeft = fd.OriginX = 25;
        fd.XAxisLength = 80;
        fd.CommentTextSize = 2; // on a surface of 1 unit per mm: w = 4, 3 mm per character
        fd.FixedFace = "ＭＳ 明朝";
        st.edges.CommentTop = 150;
        ctx.reporter = &reporter;
    }
    ~Comments() override { fs::remove_all(dir); }

    std::string Write(const std::string& bytes) {
        const fs::path p = dir / ("c" + std::to_string(files++) + ".txt");
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    static std::vector<std::string> Texts(const RecordingSurface& r) {
        std::vector<std::string> out;
        for (const RecText& t : r.All<RecText>()) out.push_back(t.text);
        return out;
    }

    fs::path dir;
    int files = 0;
    PlovaState st;
    RecordingReporter reporter;
    ReadContext ctx;
    RecordingSurface s{1, 1, 1, 1};
};

std::string Repeat(std::string_view unit, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += unit;
    return out;
}

TEST_F(Comments, LongLineBrokenIntoPiecesThatReachTheLimit) {
    // 290 full-width characters of 3 mm against the limit 80 + 100: 60 characters measure
    // 180 mm, not below the limit, so each piece holds 60 and the fifth the remaining 50.
    const std::string line = Repeat("あ", 290);
    Cmt(st, s, Write(line + "\r\n"), ctx);

    const auto texts = s.All<RecText>();
    ASSERT_EQ(texts.size(), 5u);
    const float lh = 6;
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(texts[i].text, Repeat("あ", i < 4 ? 60 : 50)) << i;
        EXPECT_FLOAT_EQ(texts[i].x, 15) << i; // 10 mm left of the frame
        EXPECT_FLOAT_EQ(texts[i].y, 150 + lh / 2 + lh * static_cast<float>(i)) << i;
    }
    EXPECT_FLOAT_EQ(st.DrawnBottom, 150 + 3 + 5 * lh);
    EXPECT_TRUE(reporter.seen.empty());
}

TEST_F(Comments, LineEndsAndLoneLineFeeds) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> texts; // "" stands for a blank pitch
    };
    const Case cases[] = {
        {"lone LF breaks after itself", "ab\ncd", {"ab\n", "cd"}},
        {"LF-only file", "one\ntwo\n", {"one\n", "two\n"}},
        {"two LFs", "a\n\nb", {"a\n", "\n", "b"}},
        {"CR LF and CR", "one\r\ntwo\rthree", {"one", "two", "three"}},
        {"final CR ends the last line", "one\r", {"one"}},
        {"empty line between", "one\r\n\r\ntwo\r\n", {"one", "", "two"}},
        {"lone empty line", "\r\n", {""}},
        {"CR LF then a line starting with LF", "a\r\n\nb", {"a", "\n", "b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        s.ops.clear();
        st.DrawnBottom = 0;
        Cmt(st, s, Write(c.bytes), ctx);
        std::vector<std::string> drawn;
        const auto texts = s.All<RecText>();
        // An empty piece draws nothing but still takes its pitch: rebuild the lines from y.
        float y = 153;
        std::size_t next = 0;
        for (std::size_t i = 0; i < c.texts.size(); ++i, y += 6) {
            if (next < texts.size() && texts[next].y == y)
                drawn.push_back(texts[next++].text);
            else
                drawn.emplace_back();
        }
        EXPECT_EQ(next, texts.size());
        EXPECT_EQ(drawn, c.texts);
        EXPECT_FLOAT_EQ(st.DrawnBottom, 150 + 3 + 6 * static_cast<float>(c.texts.size()));
    }
}

TEST_F(Comments, CharacterWiderThanTheLimitStandsAlone) {
    st.fd.XAxisLength = -98; // limit 2 mm, below one character
    Cmt(st, s, Write("aあb"), ctx);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"a", "あ", "b"}));
}

TEST_F(Comments, LinePitchAndDrawnBottom) {
    // w = 2 x 1.25 = 2.5 and 0.75 units per mm down: lh = 3.75 / 0.75 = 5 mm.
    RecordingSurface r{1, 0.75f, 1, 1};
    st.fd.CommentTextSize = 1.25f;
    Cmt(st, r, Write("first\r\nsecond\r\nthird\r\n"), ctx);
    const auto texts = r.All<RecText>();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_FLOAT_EQ(texts[0].y, 152.5f);
    EXPECT_FLOAT_EQ(texts[1].y, 157.5f);
    EXPECT_FLOAT_EQ(texts[2].y, 162.5f);
    EXPECT_FLOAT_EQ(st.DrawnBottom, 167.5f);

    // A DrawnBottom further down already stays.
    st.DrawnBottom = 250;
    Cmt(st, r, Write("x"), ctx);
    EXPECT_EQ(st.DrawnBottom, 250);
}

TEST_F(Comments, OneFontPerFileOrOnePerLineWhereTheSurfaceFitsEachText) {
    const std::string path = Write("alpha\r\n\r\nbeta gamma");
    Cmt(st, s, path, ctx);
    auto fonts = s.All<RecFont>();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].font.face, "ＭＳ 明朝");
    EXPECT_EQ(fonts[0].font.w, 4);
    EXPECT_EQ(fonts[0].font.screenW, 4);
    EXPECT_EQ(fonts[0].font.escapement, 0);
    EXPECT_TRUE(std::holds_alternative<RecFont>(s.ops.front()));
    EXPECT_TRUE(std::holds_alternative<RecReleaseFont>(s.ops.back()));

    // Fitted per line on the whole line (also the empty one), released after each line.
    // Font scale 2: w doubles, the screen cell does not.
    SurfaceTraits fits;
    fits.fontPerText = true;
    RecordingSurface p{1, 1, 2, 2, fits};
    Cmt(st, p, path, ctx);
    fonts = p.All<RecFont>();
    ASSERT_EQ(fonts.size(), 3u);
    EXPECT_EQ(fonts[0].font.fitSample, "alpha");
    EXPECT_EQ(fonts[1].font.fitSample, "");
    EXPECT_EQ(fonts[2].font.fitSample, "beta gamma");
    for (const RecFont& f : fonts) {
        EXPECT_EQ(f.font.w, 8);
        EXPECT_EQ(f.font.screenW, 4);
    }
    std::vector<int> order; // 1 font, 2 text, 3 release
    for (const RecOp& op : p.ops)
        order.push_back(std::holds_alternative<RecFont>(op)   ? 1
                        : std::holds_alternative<RecText>(op) ? 2
                                                              : 3);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 1, 3, 1, 2, 3}));
    // The pitch is the unfitted cell: 1.5 x 8 / 1 mm.
    EXPECT_FLOAT_EQ(p.All<RecText>()[1].y, 150 + 6 + 2 * 12);
}

TEST_F(Comments, EmptyFileDrawsNothing) {
    st.DrawnBottom = 100;
    Cmt(st, s, Write(""), ctx);
    EXPECT_TRUE(s.All<RecText>().empty());
    EXPECT_EQ(st.DrawnBottom, 100);
}

TEST_F(Comments, FileDecodedAsUtf8OrShiftJis) {
    // The file's byte order mark is not text; one starting a later line is a character.
    Cmt(st, s, Write("\xEF\xBB\xBFコメント\r\n\xEF\xBB\xBFx"), ctx);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"コメント", "\xEF\xBB\xBFx"}));

    s.ops.clear();
    Cmt(st, s, Write("\x83\x52\x83\x81\x83\x93\x83\x67\r\n\xB1\xB2"), ctx);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{"コメント", "ｱｲ"}));

    // Pieces count characters, not bytes: 61 two-byte characters break after 60.
    s.ops.clear();
    Cmt(st, s, Write(Repeat("\x82\xA0", 61)), ctx);
    EXPECT_EQ(Texts(s), (std::vector<std::string>{Repeat("あ", 60), "あ"}));
}

TEST_F(Comments, UnreadableFileIsReportedOnTheScreenAndSkippedSilentlyElsewhere) {
    const std::string missing = (dir / "no such file.txt").string();
    const std::string folder = dir.string();
    ctx.slotNo = 2;
    st.DrawnBottom = 100;
    for (const std::string& path : {missing, folder}) {
        SCOPED_TRACE(path);
        reporter.seen.clear();
        s.ops.clear();
        ctx.mode = Mode::Reporting;
        Cmt(st, s, path, ctx);
        ASSERT_EQ(reporter.seen.size(), 1u);
        EXPECT_EQ(reporter.seen[0].first, " 2nd Format Data Error");
        EXPECT_EQ(reporter.seen[0].second, msg::CannotOpenComment(path));
        EXPECT_TRUE(s.ops.empty()); // not even a font

        reporter.seen.clear();
        ctx.mode = Mode::Silent;
        Cmt(st, s, path, ctx);
        EXPECT_TRUE(reporter.seen.empty());
        EXPECT_TRUE(s.ops.empty());
        EXPECT_EQ(st.DrawnBottom, 100);
    }
}

// The rule itself, one character at a time, for comparison.
std::vector<std::u32string> ReferencePieces(const std::vector<char32_t>& line, double limit) {
    std::vector<std::u32string> out;
    std::u32string rest(line.begin(), line.end());
    do {
        std::size_t k = 1;
        std::u32string piece = rest.substr(0, 1);
        auto width = [](const std::u32string& p) {
            double sum = 0;
            for (char32_t c : p) sum += UnevenSurface::CharWidth(c);
            return static_cast<float>(sum);
        };
        if (piece.empty() || piece.back() != U'\n') {
            while (piece.size() < rest.size() && width(piece) < limit) {
                piece = rest.substr(0, ++k);
                if (piece.back() == U'\n') break;
            }
        }
        out.push_back(piece);
        rest.erase(0, piece.size());
    } while (!rest.empty());
    return out;
}

TEST_F(Comments, BreaksFallWhereGrowingOneCharacterAtATimePutsThem) {
    const char* alphabet[] = {"a", "b", "c", "d", "e", "f", "g", "\n", "あ", "漢", "é", "😀"};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(0, 11), length(0, 400);
    st.fd.XAxisLength = -70; // limit 30 mm
    for (int round = 0; round < 200; ++round) {
        std::string line;
        for (int n = length(rng); n > 0; --n) line += alphabet[pick(rng)];
        UnevenSurface u;
        Cmt(st, u, Write(line), ctx);
        std::vector<std::string> expected;
        for (const std::u32string& p : ReferencePieces(UnevenSurface::CodePoints(line), 30)) {
            std::string utf8;
            for (char32_t c : p) {
                // Only code points of the alphabet above: re-encode them.
                if (c < 0x80)
                    utf8 += static_cast<char>(c);
                else
                    for (const char* a : alphabet)
                        if (UnevenSurface::CodePoints(a)[0] == c) utf8 += a;
            }
            if (!utf8.empty()) expected.push_back(utf8); // empty pieces draw nothing
        }
        ASSERT_EQ(Texts(u), expected) << line;
    }
}

TEST_F(Comments, MegabyteLineOfCharactersThatTakeNoWidthIsOnePiece) {
    // Char code 7 measures 0 on the uneven surface: the piece grows to the whole line, one
    // line of the block; what is drawn of it is cut at the most characters a text draws.
    const std::string line(1 << 20, '\x07');
    UnevenSurface u;
    Cmt(st, u, Write(line), ctx);
    EXPECT_EQ(Texts(u), std::vector<std::string>{line.substr(0, kMaxPageTextChars)});
}

// The pieces stand 1/1000 mm apart on this surface (characters 3 mm wide), so all 8739 are on
// the sheet.
TEST_F(Comments, HalfMegabyteLineBreaksEverySixtyCharacters) {
    const std::string line(1 << 19, 'x');
    RecordingSurface fine(1, 1000, 1, 1);
    Cmt(st, fine, Write(line), ctx);
    const auto texts = fine.All<RecText>();
    ASSERT_EQ(texts.size(), (line.size() + 59) / 60);
    std::string joined;
    for (const RecText& t : texts) joined += t.text;
    EXPECT_EQ(joined, line);
    EXPECT_EQ(texts.back().text.size(), line.size() % 60);
}

// Counts what is measured, in characters (each character 3 mm wide, as the recording surface).
class CountingSurface : public RecordingSurface {
public:
    CountingSurface() : RecordingSurface(1, 1000, 1, 1) {}
    std::uint64_t measured = 0;

protected:
    float DoTextWidth(std::string_view text) override {
        measured += text.size();
        return RecordingSurface::DoTextWidth(text);
    }
};

// A 4 MB line is measured a few times over, never once per halving or per trial: bounded by
// the line, whatever limit or size stops it or not. Drawn is only what the sheet can show.
TEST_F(Comments, LongLinesCostAFewMeasurementsOfTheLineAndDrawOnlyWhatTheSheetShows) {
    const std::string line(4 << 20, 'x');
    struct Case {
        const char* name;
        float axisLength; // limit = this + 100 mm
        std::size_t pieces, drawnChars;
    };
    const Case cases[] = {
        // A limit never reached: one piece, cut after the character that crosses the page's
        // right edge (x = 15 mm, 3 mm characters: the 66th reaches the edge, 210.03 mm).
        {"limit beyond the line", 1e30f, 1, 66},
        // Pieces of 60 characters (180 mm), 10 000 of them at the most.
        {"pieces of sixty characters", 80, 10000, 60},
    };
    for (const Case& c : cases) {
        st.fd.XAxisLength = c.axisLength;
        CountingSurface s;
        Cmt(st, s, Write(line), ctx);
        const auto texts = s.All<RecText>();
        ASSERT_EQ(texts.size(), c.pieces) << c.name;
        EXPECT_EQ(texts.front().text.size(), c.drawnChars) << c.name;
        EXPECT_LE(s.measured, 4 * line.size()) << c.name;
    }
}

// A piece wider than the sheet is drawn up to the character that crosses its right edge; the
// next piece still starts where the rule breaks it. A row above the sheet is not drawn, but
// takes its line.
TEST_F(Comments, WhatLiesOffTheSheetIsNotDrawn) {
    st.fd.XAxisLength = 200; // limit 300 mm: pieces of 100 characters, 66 of them reach the sheet
    const std::string line(150, 'x');
    Cmt(st, s, Write(line), ctx);
    ASSERT_EQ(Texts(s), (std::vector<std::string>{std::string(66, 'x'), std::string(50, 'x')}));

    RecordingSurface above(1, 1, 1, 1);
    st.edges.CommentTop = -13; // lines of 6 mm: the first two end above the page
    st.DrawnBottom = 0;
    Cmt(st, above, Write("a\rb\rc\rd"), ctx);
    EXPECT_EQ(Texts(above), (std::vector<std::string>{"c", "d"}));
    EXPECT_FLOAT_EQ(st.DrawnBottom, -13 + 3 + 4 * 6);
}

} // namespace
} // namespace plova
