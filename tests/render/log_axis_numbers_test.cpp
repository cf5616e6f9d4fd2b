#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/elements.h"
#include "render/recording_surface.h"

namespace plova {
namespace {

// One device unit per mm: the base font (w = 4) is 3 mm per character, the exponent font
// (w / 2) 1.5 mm, so w10 = 6 and a "1" of the exponent font 1.5.
constexpr double kW = 4;
constexpr float kW10 = 6;
constexpr float kSmall = 1.5f;

class LogAxisNumbers : public ::testing::Test {
protected:
    LogAxisNumbers() {
        FormatData& fd = st.fd;
        fd.FrameLeft = fd.OriginX = 30;
        fd.FrameTop = 40;
        fd.XAxisLength = 100;
        fd.YAxisLength = 60;
        fd.OriginY = 100;
        fd.NumberFace = "ＭＳ Ｐゴシック";
        fd.XNumberSize = fd.YNumberSize = 3;
        fd.XLG = fd.YLG = 1;
        fd.XLP = fd.YLP = 1;
        st.edges = {fd.OriginY, fd.FrameTop, fd.OriginX, fd.OriginX + fd.XAxisLength};
    }
    // The texts drawn, split into the "10"s and the rest (exponents), in drawing order.
    std::vector<RecText> Tens() const { return Pick(true); }
    std::vector<RecText> Exponents() const { return Pick(false); }
    std::vector<std::string> ExponentTexts() const {
        std::vector<std::string> out;
        for (const RecText& t : Exponents()) out.push_back(t.text);
        return out;
    }
    // Two passes, each with its own font: base first for X and LYnbDrw2, exponents first for
    // LYnbDrw1.
    void ExpectFonts(bool exponentFirst) const {
        const auto fonts = s.All<RecFont>();
        ASSERT_EQ(fonts.size(), 2u);
        const TextFont& base = fonts[exponentFirst ? 1 : 0].font;
        const TextFont& exp = fonts[exponentFirst ? 0 : 1].font;
        EXPECT_EQ(base.w, kW);
        EXPECT_EQ(base.screenW, 6);
        EXPECT_EQ(exp.w, kW / 2);
        EXPECT_EQ(exp.screenW, 3);
        for (const TextFont* f : {&base, &exp}) {
            EXPECT_EQ(f->face, "ＭＳ Ｐゴシック");
            EXPECT_EQ(f->fitSample, "10");
            EXPECT_EQ(f->escapement, 0);
        }
        EXPECT_EQ(s.All<RecReleaseFont>().size(), 2u);
    }
    float XAt(float t) const { return st.fd.OriginX + t * st.fd.XAxisLength; }
    float YAt(float t) const { return st.fd.OriginY - t * st.fd.YAxisLength; }

    PlovaState st;
    RecordingSurface s{1, 1, 1, 1};

private:
    std::vector<RecText> Pick(bool tens) const {
        std::vector<RecText> out;
        for (const RecText& t : s.All<RecText>())
            if ((t.text == "10") == tens) out.push_back(t);
        return out;
    }
};

TEST_F(LogAxisNumbers, XLabelsBelowTheFrame) {
    st.fd.XMN = -2;
    st.fd.XMX = 2;
    st.fd.XDV = 4;
    const double h = 4.5;
    LXnbDrw(st, s, kW, h);

    ExpectFonts(false);
    // The base pass draws all "10"s before the exponent pass.
    const auto all = s.All<RecText>();
    ASSERT_EQ(all.size(), 10u);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(all[i].text, "10");
    EXPECT_EQ(ExponentTexts(), (std::vector<std::string>{"-2", "-1", "0", "1", "2"}));
    const auto tens = Tens();
    const auto exps = Exponents();
    for (std::size_t k = 0; k < 5; ++k) {
        const float xd = XAt(k / 4.0f);
        EXPECT_FLOAT_EQ(tens[k].x, xd - kW10 / 2) << k;
        EXPECT_FLOAT_EQ(tens[k].y, 100 + 2.25f) << k;
        EXPECT_FLOAT_EQ(exps[k].x, xd + kW10 / 2) << k; // where the centred "10" ends
        EXPECT_FLOAT_EQ(exps[k].y, 100 + 1.8f) << k;    // 0.1 h above the "10"
    }
    EXPECT_FLOAT_EQ(st.edges.CommentTop, 100 + 6.75f);
    EXPECT_EQ(st.edges.XNumbersTop, 40);

    st.fd.XND = 1;
    s.ops.clear();
    LXnbDrw(st, s, kW, h);
    EXPECT_EQ(ExponentTexts(), (std::vector<std::string>{"-2.0", "-1.0", "0.0", "1.0", "2.0"}));
}

TEST_F(LogAxisNumbers, XLabelsAboveTheFrameOrNowhere) {
    st.fd.XMX = 1;
    st.fd.XDV = 1;
    st.fd.XLP = 2;
    LXnbDrw(st, s, kW, 6);
    for (const RecText& t : Tens()) EXPECT_FLOAT_EQ(t.y, 40 - 7.8f);
    for (const RecText& t : Exponents()) EXPECT_FLOAT_EQ(t.y, 40 - 9.0f);
    EXPECT_FLOAT_EQ(st.edges.XNumbersTop, 31);
    EXPECT_EQ(st.edges.CommentTop, 100);

    st.fd.XLP = 0;
    st.edges.XNumbersTop = 40;
    s.ops.clear();
    LXnbDrw(st, s, kW, 6);
    EXPECT_TRUE(s.All<RecText>().empty());
    EXPECT_EQ(st.edges.CommentTop, 100);
    EXPECT_EQ(st.edges.XNumbersTop, 40);
}

TEST_F(LogAxisNumbers, LeftLabelsStandInOneColumnPlacedByTheTopmost) {
    st.fd.YMN = -1;
    st.fd.YMX = 1;
    st.fd.YDV = 2;
    const double h = 4.5;
    LYnbDrw1(st, s, kW, h);

    ExpectFonts(true);
    ASSERT_EQ(ExponentTexts(), (std::vector<std::string>{"-1", "0", "1"}));
    const auto exps = Exponents();
    const auto tens = Tens();
    ASSERT_EQ(tens.size(), 3u);
    const float expEnd = 30 - 0.7f * kSmall;     // 0.7 of a small "1" before the frame
    const float column = expEnd - kSmall - kW10; // left of the topmost exponent "1"
    for (std::size_t k = 0; k < 3; ++k) {
        const float yd = YAt(k / 2.0f);
        EXPECT_FLOAT_EQ(exps[k].x + kSmall * exps[k].text.size(), expEnd) << k;
        EXPECT_FLOAT_EQ(exps[k].y, yd - 3.0f) << k; // top 2h / 3 above the division
        EXPECT_FLOAT_EQ(tens[k].x, column) << k;
        EXPECT_FLOAT_EQ(tens[k].y, yd - 2.25f) << k; // the "10" centred on it
    }
    // The "-" of -1 reaches into the column; the edge is the column's left end.
    EXPECT_LT(exps[0].x, column + kW10);
    EXPECT_FLOAT_EQ(st.edges.YNumbersLeft, column);
}

TEST_F(LogAxisNumbers, RightLabelsEndWhereTheTopmostExponentEnds) {
    st.fd.YMN = 10; // exponent 10 at the bottom, 2 at the top
    st.fd.YMX = 2;
    st.fd.YDV = 1;
    const double h = 6;
    LYnbDrw2(st, s, kW, h);

    ExpectFonts(false);
    // The exponent 10 reads like a base: go by the drawing order, bases first.
    const auto all = s.All<RecText>();
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].text, "10");
    EXPECT_EQ(all[1].text, "10");
    EXPECT_EQ(all[2].text, "10");
    EXPECT_EQ(all[3].text, "2");
    const float tenX = 130 + 0.2f * kW10;
    const float xe = tenX + kW10;
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_FLOAT_EQ(all[k].x, tenX) << k;
        EXPECT_FLOAT_EQ(all[k].y, YAt(float(k)) - 3.0f) << k;
        EXPECT_FLOAT_EQ(all[2 + k].x, xe) << k;
        EXPECT_FLOAT_EQ(all[2 + k].y, YAt(float(k)) - 4.0f) << k;
    }
    // Left of the right end of the lower, longer "10".
    EXPECT_FLOAT_EQ(st.edges.YNumbersRight, xe + kSmall);
    EXPECT_LT(st.edges.YNumbersRight, xe + 2 * kSmall);
}

} // namespace
} // namespace plova
