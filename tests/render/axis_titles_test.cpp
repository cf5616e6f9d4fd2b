#include <gtest/gtest.h>

#include "render/elements.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

// 0.75 device units per mm: a text of cell width w measures w mm per character.
class AxisTitles : public ::testing::Test {
protected:
    AxisTitles() {
        FormatData& fd = st.fd;
        fd.FrameLeft = fd.OriginX = 45;
        fd.FrameTop = 30;
        fd.XAxisLength = 100;
        fd.YAxisLength = 60;
        fd.OriginY = 90;
        fd.NumberFace = "ＭＳ Ｐ明朝";
        fd.XNumberSize = fd.YNumberSize = 3;
        fd.XTitleSize = fd.YTitleSize = 4;
        fd.XLP = fd.YLP = 1;
        fd.XDV = fd.YDV = 1;
        fd.XMX = fd.YMX = 1;
        fd.XTitle = "時間 t (s)"; // 8 characters
        fd.YTitle = "Voltage U1"; // 10 characters
        st.edges = {fd.OriginY, fd.FrameTop, fd.OriginX, fd.OriginX + fd.XAxisLength};
    }
    PlovaState st;
    RecordingSurface s{0.75f, 0.75f, 1, 1};
};

TEST_F(AxisTitles, XTitleBelowTheNumbersMovesTheCommentBlockDown) {
    XnbDrw(st, s, 3, 4.5); // numbers end 6 mm below the frame
    s.ops.clear();
    XlbDrw(st, s, 2, 6);

    const auto texts = s.All<RecText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, st.fd.XTitle);
    EXPECT_FLOAT_EQ(texts[0].x, 45 + 50 - 8); // centred: 8 characters of 2 mm
    EXPECT_FLOAT_EQ(texts[0].y, 90 + 6 + 1.8f);
    EXPECT_FLOAT_EQ(st.edges.CommentTop, 90 + 13.8f);
    EXPECT_FLOAT_EQ(st.DrawnBottom, 90 + 13.8f);

    const auto fonts = s.All<RecFont>();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].font.face, "ＭＳ Ｐ明朝");
    EXPECT_EQ(fonts[0].font.w, 2);
    EXPECT_EQ(fonts[0].font.screenW, 8);
    EXPECT_EQ(fonts[0].font.escapement, 0);
    EXPECT_EQ(fonts[0].font.fitSample, st.fd.XTitle); // the printer fits on the title itself
    EXPECT_TRUE(std::holds_alternative<RecReleaseFont>(s.ops.back()));
}

TEST_F(AxisTitles, XTitlePlacements) {
    struct Case {
        std::int16_t xlp;
        bool drawn;
        float y, commentTop, drawnBottom;
    };
    // Above the frame without X numbers: 1.2 h above its top edge.
    for (const Case c : {Case{2, true, 30 - 7.2f, 90, 0}, Case{0, false, 0, 90, 0}}) {
        SCOPED_TRACE(c.xlp);
        st.fd.XLP = c.xlp;
        st.edges.CommentTop = 90;
        st.DrawnBottom = 0;
        s.ops.clear();
        XlbDrw(st, s, 4, 6);
        const auto texts = s.All<RecText>();
        ASSERT_EQ(texts.size(), c.drawn ? 1u : 0u);
        if (c.drawn) {
            EXPECT_FLOAT_EQ(texts[0].y, c.y);
        }
        EXPECT_FLOAT_EQ(st.edges.CommentTop, c.commentTop);
        EXPECT_FLOAT_EQ(st.DrawnBottom, c.drawnBottom);
    }

    // Above the X numbers: 0.2 h above their top.
    st.fd.XLP = 2;
    XnbDrw(st, s, 3, 4.5);
    s.ops.clear();
    XlbDrw(st, s, 4, 6);
    EXPECT_FLOAT_EQ(s.All<RecText>()[0].y, 30 - 6 - 7.2f);
}

TEST_F(AxisTitles, EmptyXTitleDrawsNothingButStillTakesItsPlace) {
    st.fd.XTitle.clear();
    st.DrawnBottom = 200; // already lower: stays
    XlbDrw(st, s, 4, 6);
    EXPECT_TRUE(s.All<RecText>().empty());
    EXPECT_FLOAT_EQ(st.edges.CommentTop, 90 + 7.8f);
    EXPECT_EQ(st.DrawnBottom, 200);
}

TEST_F(AxisTitles, YTitleTurnedAndCentredOnTheFrameHeight) {
    // 10 characters of 4 mm: a 40 mm title on the 60 mm frame at FrameTop 30 starts at y = 80
    // and runs up to 40.
    st.edges.YNumbersLeft = 20;
    YlbDrw(st, s, 4, 5);
    auto texts = s.All<RecText>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_FLOAT_EQ(texts[0].y, 80);
    EXPECT_FLOAT_EQ(texts[0].x, 20 - 6); // its cells end 0.2 h before the numbers
    const auto fonts = s.All<RecFont>();
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].font.escapement, 900);
    EXPECT_EQ(fonts[0].font.screenW, 8);
    EXPECT_EQ(fonts[0].font.fitSample, st.fd.YTitle);

    st.fd.YLP = 2;
    st.edges.YNumbersRight = 160;
    s.ops.clear();
    YlbDrw(st, s, 4, 5);
    EXPECT_FLOAT_EQ(s.All<RecText>()[0].x, 161);

    st.fd.YLP = 0;
    s.ops.clear();
    YlbDrw(st, s, 4, 5);
    EXPECT_TRUE(s.All<RecText>().empty());
}

TEST_F(AxisTitles, YTitleWithoutNumbersStandsOffTheFrame) {
    YlbDrw(st, s, 4, 5);
    EXPECT_FLOAT_EQ(s.All<RecText>()[0].x, 45 - 6);
}

TEST_F(AxisTitles, YTitleRightOfLogNumbersFollowsTheTopmostExponent) {
    st.fd.YLG = 1;
    st.fd.YLP = 2;
    st.fd.YMN = 10; // the lower label's exponent 10 is longer than the topmost 2
    st.fd.YMX = 2;
    LYnbDrw2(st, s, 4, 4.5);
    const float topmostEnd = st.edges.YNumbersRight;
    const auto labels = s.All<RecText>();
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_FLOAT_EQ(topmostEnd, labels[3].x + 2); // "2" in the exponent font, 2 mm
    s.ops.clear();
    YlbDrw(st, s, 4, 5);
    EXPECT_FLOAT_EQ(s.All<RecText>()[0].x, topmostEnd + 1);
}

} // namespace
} // namespace plova
