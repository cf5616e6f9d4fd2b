/*
 * Checks which numbers are drawn along the x and y axes, where they stand and how far they push
 * the outer edges of the layout. The fixture sets up a frame from 30 to 130 across and 40 to 100
 * down; a test then changes range, divisions or placement, calls XnbDrw or YnbDrw, and reads the
 * recorded drawing operations back. Both routines add to `s.ops` and may move `st.edges`, so tests
 * that draw repeatedly reset whichever of these would blur the next check.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/number_format.h"
#include "render/elements.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

// One device unit per mm and font scale 1, so a text of cell width w = 4 is 3 mm per character.
constexpr double kW = 4;
constexpr float kChar = 3;
// Chosen so that the fractions used below come out short: h / 3 is 1.5, h / 2 is 2.25 and 4h / 3
// is 6.
constexpr double kH = 4.5;

class AxisNumbers : public ::testing::Test {
protected:
    AxisNumbers() {
        FormatData& fd = st.fd;
        fd.FrameLeft = fd.OriginX = 30;
        fd.FrameTop = 40;
        fd.XAxisLength = 100;
        fd.YAxisLength = 60;
        fd.OriginY = 100;
        fd.NumberFace = "ＭＳ Ｐ明朝";
        fd.XNumberSize = fd.YNumberSize = 3;
        fd.XLP = fd.YLP = 1;
        fd.XDV = fd.YDV = 1;
        // The edges start on the frame itself: bottom 100, top 40, left 30, right 130. Drawing
        // moves them outwards from there.
        st.edges = {fd.OriginY, fd.FrameTop, fd.OriginX, fd.OriginX + fd.XAxisLength};
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const RecText& t : s.All<RecText>()) out.push_back(t.text);
        return out;
    }
    // Counting bytes is enough here because the numbers consist of ASCII characters.
    static float Width(const RecText& t) { return kChar * static_cast<float>(t.text.size()); }
    float XAt(float t) const { return st.fd.OriginX + t * st.fd.XAxisLength; }
    // `t` runs from 0 to 1 along the axis. Device y grows downwards, so the fraction is
    // subtracted: 0 is the bottom at 100 and 1 the top at 40.
    float YAt(float t) const { return st.fd.OriginY - t * st.fd.YAxisLength; }

    PlovaState st;
    RecordingSurface s{1, 1, 1, 1};
};

TEST_F(AxisNumbers, XNumbersCentredOnEveryDivisionBelowTheFrame) {
    st.fd.XMN = 0;
    st.fd.XMX = 10;
    st.fd.XDV = 5;
    st.fd.XND = 1;
    XnbDrw(st, s, kW, kH);

    EXPECT_EQ(Texts(), (std::vector<std::string>{"0.0", "2.0", "4.0", "6.0", "8.0", "10.0"}));
    const auto texts = s.All<RecText>();
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // `x` is the left end of the text, so half the width leads to its centre. "0.0" is 9 wide
        // and starts at 25.5, which centres it on 30.
        EXPECT_FLOAT_EQ(texts[k].x + Width(texts[k]) / 2, XAt(k / 5.0f)) << k;
        EXPECT_FLOAT_EQ(texts[k].y, 101.5f) << k; // the cells start h / 3 below the frame
    }
    EXPECT_FLOAT_EQ(st.edges.CommentTop, 106); // 4h / 3 below the frame
    EXPECT_EQ(st.edges.XNumbersTop, 40);

    // One font for all, fitted on "10" by the printer, measured with 2 x size by the metafile.
    const auto fonts = s.All<RecFont>();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].font.face, "ＭＳ Ｐ明朝");
    EXPECT_EQ(fonts[0].font.w, kW);
    EXPECT_EQ(fonts[0].font.screenW, 6);
    EXPECT_EQ(fonts[0].font.escapement, 0);
    EXPECT_EQ(fonts[0].font.fitSample, "10");
    // The font has to be set before the first text and released after the last.
    EXPECT_TRUE(std::holds_alternative<RecFont>(s.ops.front()));
    EXPECT_TRUE(std::holds_alternative<RecReleaseFont>(s.ops.back()));
}

TEST_F(AxisNumbers, ShiftedXDivisionsOutsideTheFrameGetNoNumber) {
    st.fd.XMN = 0;
    st.fd.XMX = 8;
    st.fd.XDV = 4;
    st.fd.XDS = 0.5f;
    st.fd.XND = 2;
    XnbDrw(st, s, kW, kH);

    EXPECT_EQ(Texts(), (std::vector<std::string>{"1.00", "3.00", "5.00", "7.00"}));
    const auto texts = s.All<RecText>();
    // Division k lies at (k + 0.5) / 4, so k = 0 gives 0.125 and the value 0.125 * 8 = 1.00. k = 4
    // would lie at 1.125, beyond the frame, and gets no number.
    const float ts[] = {0.125f, 0.375f, 0.625f, 0.875f};
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_FLOAT_EQ(texts[i].x + Width(texts[i]) / 2, XAt(ts[i]));
}

TEST_F(AxisNumbers, XPlacementDecidesWhereAndWhichEdgeMoves) {
    st.fd.XDV = 2;
    st.fd.XMX = 2;
    struct Case {
        std::int16_t xlp;
        std::size_t count;
        float y, commentTop, numbersTop;
    };
    // Placement 0 draws nothing, 1 draws below and moves the lower edge from 100 to 106, and 2
    // draws above, starting 4h / 3 = 6 higher than the frame at 34, and moves the upper edge
    // there.
    for (const Case c :
         {Case{0, 0, 0, 100, 40}, Case{1, 3, 101.5f, 106, 40}, Case{2, 3, 34, 100, 34}}) {
        SCOPED_TRACE(c.xlp);
        st.fd.XLP = c.xlp;
        st.edges.CommentTop = 100;
        st.edges.XNumbersTop = 40;
        // Without this the texts of the earlier placements would be counted again.
        s.ops.clear();
        XnbDrw(st, s, kW, kH);
        const auto texts = s.All<RecText>();
        ASSERT_EQ(texts.size(), c.count);
        for (const RecText& t : texts) EXPECT_FLOAT_EQ(t.y, c.y);
        EXPECT_FLOAT_EQ(st.edges.CommentTop, c.commentTop);
        EXPECT_FLOAT_EQ(st.edges.XNumbersTop, c.numbersTop);
        EXPECT_EQ(s.All<RecFont>().size(), 1u); // the font is made even when nothing is drawn
    }
}

TEST_F(AxisNumbers, YNumbersFromBottomToTopOnEitherSide) {
    st.fd.YMN = -1;
    st.fd.YMX = 1;
    st.fd.YDV = 4;
    st.fd.YND = 2;
    const std::vector<std::string> expected{"-1.00", "-0.50", "0.00", "0.50", "1.00"};

    // Left: right-aligned half a zero (1.5 mm) before the frame.
    YnbDrw(st, s, kW, kH);
    EXPECT_EQ(Texts(), expected);
    auto texts = s.All<RecText>();
    for (std::size_t k = 0; k < texts.size(); ++k) {
        EXPECT_FLOAT_EQ(texts[k].x + Width(texts[k]), 28.5f) << k;
        EXPECT_FLOAT_EQ(texts[k].y, YAt(k / 4.0f) - 2.25f) << k; // cell centred on the division
    }
    EXPECT_FLOAT_EQ(st.edges.YNumbersLeft, 28.5f - 15); // the widest, "-1.00"
    EXPECT_EQ(s.All<RecFont>()[0].font.screenW, 6);

    // Right: left-aligned half a zero after the frame.
    st.fd.YLP = 2;
    s.ops.clear();
    YnbDrw(st, s, kW, kH);
    EXPECT_EQ(Texts(), expected);
    for (const RecText& t : s.All<RecText>()) EXPECT_FLOAT_EQ(t.x, 131.5f);
    EXPECT_FLOAT_EQ(st.edges.YNumbersRight, 131.5f + 15);

    // None.
    st.fd.YLP = 0;
    s.ops.clear();
    // The left-hand and right-hand runs moved these edges, so they go back to the frame; the exact
    // comparison then shows that placement 0 leaves them alone.
    st.edges.YNumbersLeft = 30;
    st.edges.YNumbersRight = 130;
    YnbDrw(st, s, kW, kH);
    EXPECT_TRUE(Texts().empty());
    EXPECT_EQ(st.edges.YNumbersLeft, 30);
    EXPECT_EQ(st.edges.YNumbersRight, 130);
}

TEST_F(AxisNumbers, YEdgesKeepTheExtremeFromWhereTheFrameLeftThem) {
    st.fd.YMN = -15;
    st.fd.YMX = 5;
    st.fd.YDV = 1;
    YnbDrw(st, s, kW, kH);
    const auto texts = s.All<RecText>();
    ASSERT_EQ(Texts(), (std::vector<std::string>{"-15", "5"}));
    EXPECT_FLOAT_EQ(texts[0].x + Width(texts[0]), texts[1].x + Width(texts[1]));
    // "-15" is 9 wide and reaches out to 19.5, while "5", drawn after it, reaches just 25.5. The
    // edge has to stay with the wider one.
    EXPECT_FLOAT_EQ(st.edges.YNumbersLeft, texts[0].x);

    // An edge already further out (another routine's) is not pulled back.
    st.edges.YNumbersLeft = 5;
    // Both values lie outside what the numbers reach, 19.5 on the left and 140.5 on the right.
    st.edges.YNumbersRight = 200;
    YnbDrw(st, s, kW, kH);
    st.fd.YLP = 2;
    YnbDrw(st, s, kW, kH);
    EXPECT_EQ(st.edges.YNumbersLeft, 5);
    EXPECT_EQ(st.edges.YNumbersRight, 200);
}

TEST_F(AxisNumbers, FractionalYDivisionsStopAtTheWholePart) {
    st.fd.YMN = 0;
    st.fd.YMX = 36;
    st.fd.YDV = 3.6f;
    // One division is worth 10 here, and the shift of -0.5 puts k = 1 at 5, k = 2 at 15 and k = 3
    // at 25. k = 4 would give 35, still inside the frame, but the whole part of 3.6 ends the count
    // at 3.
    st.fd.YDS = -0.5f;
    YnbDrw(st, s, kW, kH);
    // k runs 0..3 and k = 0 lies below the frame; t = 3.5 / 3.6 (k = 4) is not numbered.
    ASSERT_EQ(Texts(), (std::vector<std::string>{"5", "15", "25"}));
    const auto texts = s.All<RecText>();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // The first number drawn belongs to k = 1, hence i + 1.
        const float t = DivisionFraction(static_cast<float>(i + 1), -0.5f, 3.6f);
        EXPECT_FLOAT_EQ(texts[i].y, YAt(t) - 2.25f);
    }
}

TEST_F(AxisNumbers, HugeDivisionCountsDrawABoundedNumberAcrossTheAxis) {
    // Stepping through 1e9 divisions one at a time would take far too long, and 3.4e38 fits no
    // integer type, so the count has to be limited before it is converted or looped over.
    for (const float dv : {1e9f, 3.4e38f}) {
        SCOPED_TRACE(dv);
        st.fd.XDV = dv;
        st.fd.XMX = 1;
        s.ops.clear();
        XnbDrw(st, s, kW, kH);
        const auto texts = s.All<RecText>();
        ASSERT_FALSE(texts.empty());
        EXPECT_LE(texts.size(), static_cast<std::size_t>(kMaxAxisNumbers));
        float lo = 1e30f, hi = -1e30f;
        for (const RecText& t : texts) {
            const float c = t.x + Width(t) / 2;
            lo = std::min(lo, c);
            hi = std::max(hi, c);
        }
        EXPECT_FLOAT_EQ(lo, 30);
        // The numbers have to be spread out, not cut off after the first few: with 1e9 divisions
        // the first ones all lie within a tiny fraction of a unit of the left end at 30.
        EXPECT_GT(hi, 129);
        EXPECT_LE(hi, 130);
    }
}

} // namespace
} // namespace plova
