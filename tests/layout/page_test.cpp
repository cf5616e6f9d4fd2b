/*
 * Pins down the page arithmetic as exact numbers: rounding to integers, the metafile window for a
 * selection in millimetres, the cycle of canvas sizes, and the scale factors per output device.
 * Each test stands alone and shares no state.
 */
#include "layout/page.h"

#include <gtest/gtest.h>

namespace plova {
namespace {

TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(3.5), 4);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    // 10.5 * 56.69291 is about 595.28, so this is ordinary rounding, not a tie.
    EXPECT_EQ(RoundHalfEven(10.5 * double(kTwipsPerMm)), 595);
    // Values beyond the 32-bit range clamp to its ends.
    EXPECT_EQ(RoundHalfEven(1e300), 2147483647);
    EXPECT_EQ(RoundHalfEven(-1e300), -2147483647 - 1);
}

TEST(MetaWindow, WholePageWithoutSelection) {
    MetaWindow w = ComputeMetaWindow({0, 0}, {0, 0});
    EXPECT_EQ(w.orgX, 0);
    EXPECT_EQ(w.orgY, 0);
    EXPECT_EQ(w.extX, 11907);
    EXPECT_EQ(w.extY, 16840);
}

// Corners may come in either order: the origin is the smaller x, 30 * 56.69291 = 1700.8, and the
// width 120 * 56.69291 = 6803.1.
TEST(MetaWindow, RectangleDraggedRightToLeft) {
    MetaWindow w = ComputeMetaWindow({150, 40}, {30, 100});
    EXPECT_EQ(w.orgX, 1701);
    EXPECT_EQ(w.orgY, 2268);
    EXPECT_EQ(w.extX, 6803);
    EXPECT_EQ(w.extY, 3402);
}

TEST(MetaWindow, ZeroWidthFallsBackToTheWholePageButKeepsItsYOrigin) {
    MetaWindow w = ComputeMetaWindow({50, 40}, {50, 100});
    EXPECT_EQ(w.orgX, 0);
    EXPECT_EQ(w.orgY, 2268);
    EXPECT_EQ(w.extX, 11907);
    EXPECT_EQ(w.extY, 16840);
}

TEST(CanvasSize, SevenStepsComeBackAndStoredValuesRestore) {
    std::string_view caption = "サイズ Ａ";
    for (int i = 0; i < 7; ++i) {
        const CanvasSizeRow* next = NextCanvasSize(caption);
        ASSERT_NE(next, nullptr);
        // The stored form is a single character that must lead back to the same caption.
        EXPECT_EQ(CaptionFromStored(std::string(1, next->stored)), next->caption);
        caption = next->caption;
    }
    EXPECT_EQ(caption, "サイズ Ａ");
    EXPECT_EQ(CaptionFromStored("0"), "サイズ Ａ");
    EXPECT_FALSE(CaptionFromStored("z").has_value());
    EXPECT_EQ(NextCanvasSize("サイズ Z"), nullptr);
}

TEST(Scale, FactorsOfScreenPrinterAndMetafile) {
    const ScaleFactors screen = ScreenScale(15, 15);
    EXPECT_FLOAT_EQ(screen.ScreenDotsPerMmX, 56.69291f / 15);
    EXPECT_FLOAT_EQ(screen.DeviceDotsPerMmY, 56.69291f / 15);
    EXPECT_FLOAT_EQ(screen.DotsPerScreenPixelX, 1);
    const ScaleFactors printer = PrinterScale(15, 15, 2.4f, 2.4f);
    // 15 / 2.4: screen units per pixel over printer units per dot.
    EXPECT_FLOAT_EQ(printer.DotsPerScreenPixelX, 6.25f);
    EXPECT_FLOAT_EQ(printer.DeviceDotsPerMmY, 56.69291f / 2.4f);
    EXPECT_FLOAT_EQ(printer.ScreenDotsPerMmX, 56.69291f / 15);
    const ScaleFactors meta = MetaScale(15, 15);
    EXPECT_FLOAT_EQ(meta.DotsPerScreenPixelY, 15);
    EXPECT_FLOAT_EQ(meta.DeviceDotsPerMmX, 56.69291f);
}

} // namespace
} // namespace plova
