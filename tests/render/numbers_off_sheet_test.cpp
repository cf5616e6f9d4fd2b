// Axis numbers whose cell lies wholly off the sheet are neither measured nor drawn: 10 000
// divisions on an axis far longer than the page, or numbers pushed below it by their size,
// cost what the sheet shows. The edges the numbers leave for the titles and comments are those
// of what is drawn; where the topmost exponent sets one, it is measured even off the sheet.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "layout/number_format.h"
#include "render/elements.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

// One device unit per mm: a text of cell width 4 is 3 mm per character. Counts what it measures.
class CountingSurface : public RecordingSurface {
public:
    CountingSurface() : RecordingSurface(1, 1, 1, 1) {}
    std::size_t measured = 0;

protected:
    float DoTextWidth(std::string_view text) override {
        ++measured;
        return RecordingSurface::DoTextWidth(text);
    }
};

PlovaState LongAxes(std::int16_t lg, std::int16_t lp) {
    PlovaState st;
    FormatData& fd = st.fd;
    fd.FrameLeft = fd.OriginX = 30;
    fd.OriginY = 250;
    fd.XAxisLength = 100;
    fd.YAxisLength = 1e5f; // 10 mm a division, every second one numbered: 13 on the sheet
    fd.FrameTop = fd.OriginY - fd.YAxisLength;
    fd.XMN = fd.YMN = 0;
    fd.XMX = fd.YMX = 10;
    fd.XDV = fd.YDV = 10000;
    fd.XND = fd.YND = 1;
    fd.XLG = fd.YLG = lg;
    fd.XLP = fd.YLP = lp;
    fd.NumberFace = "ＭＳ Ｐ明朝";
    st.edges = {fd.OriginY, fd.FrameTop, fd.OriginX, fd.OriginX + fd.XAxisLength};
    return st;
}

TEST(NumbersOffTheSheet, AreNeitherMeasuredNorDrawn) {
    struct Case {
        const char* name;
        std::int16_t lg, lp;
        void (*draw)(PlovaState&, DrawSurface&, double, double);
    };
    const Case cases[] = {
        {"linear, left", 0, 1, YnbDrw},
        {"linear, right", 0, 2, YnbDrw},
        {"logarithmic, left", 1, 1, LYnbDrw1},
        {"logarithmic, right", 1, 2, LYnbDrw2},
    };
    for (const Case& c : cases) {
        PlovaState st = LongAxes(c.lg, c.lp);
        CountingSurface s;
        c.draw(st, s, 4, 4.5);
        const auto texts = s.All<RecText>();
        const std::size_t perNumber = c.lg == 1 ? 2 : 1; // "10" and its exponent
        EXPECT_GE(texts.size(), 13 * perNumber) << c.name;
        EXPECT_LE(texts.size(), 14 * perNumber) << c.name;
        EXPECT_LT(s.measured, 100u) << c.name;
        for (const RecText& t : texts) {
            EXPECT_GT(t.y, -10) << c.name;
            EXPECT_LT(t.y, 300) << c.name;
        }
    }
}

// The topmost exponent (10 at the top of the axis, "10.0") places the column of "10"s on the
// left and ends the labels on the right, as when every number is on the sheet.
TEST(NumbersOffTheSheet, TheTopmostExponentStillSetsTheEdge) {
    PlovaState left = LongAxes(1, 1);
    CountingSurface s1;
    LYnbDrw1(left, s1, 4, 4.5);
    // Exponent font of cell 2: 1.5 mm a character, "10.0" 6 mm, a "1" 1.5 mm, "10" 6 mm.
    EXPECT_FLOAT_EQ(left.edges.YNumbersLeft, 30 - 6 - 0.7f * 1.5f - 6);

    PlovaState right = LongAxes(1, 2);
    CountingSurface s2;
    LYnbDrw2(right, s2, 4, 4.5);
    EXPECT_FLOAT_EQ(right.edges.YNumbersRight, 130 + 1.6f * 6 - 0.4f * 6 + 6);
}

// X numbers pushed below the page by their own size: none measured or drawn, and the comment
// block still starts below them.
TEST(NumbersOffTheSheet, XNumbersBelowThePage) {
    PlovaState st = LongAxes(0, 1);
    st.fd.YAxisLength = 60;
    st.fd.FrameTop = st.fd.OriginY - 60;
    CountingSurface s;
    const double h = 3000; // their cells start 1000 mm below the frame
    XnbDrw(st, s, 4, h);
    EXPECT_TRUE(s.All<RecText>().empty());
    EXPECT_EQ(s.measured, 0u);
    EXPECT_FLOAT_EQ(st.edges.CommentTop, static_cast<float>(250 + h / 3 + h));
}

} // namespace
} // namespace plova
