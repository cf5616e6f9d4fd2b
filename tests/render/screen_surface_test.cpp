/*
 * Draws short scenes on a ScreenSurface and probes single pixels of its pictures, which pins down
 * line ends, dash lengths, fills and outlines exactly. The fixture turns whole pixels into
 * millimetres for the calls that take them, while polygons take device points directly. Pen, fill,
 * font and mirror are state held in the surface, so the order of set, release and draw calls
 * within a test decides what a probe sees. The later tests draw one scene on two surfaces and
 * compare them: stamped against drawn markers, whole against split text, one against two device
 * pixels per screen pixel.
 */
#include "render/screen_surface.h"

#include <gtest/gtest.h>

#include <random>

namespace plova {
namespace {

constexpr QRgb kWhite = 0xffffffff, kBlack = 0xff000000;
constexpr Rgb kRed{255, 0, 0}, kBlue{0, 0, 255};

// Screen at 15 twips per pixel; coordinates given in whole pixels for readable probes.
class Screen : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so no pen, fill or mirror setting carries
    // over from one test to the next.
    ScreenSurface s{ScreenScale(15, 15)};
    float mm(int px) const { return float(px / s.DotsPerMmX()); }
    // The alpha byte is forced to opaque so that a probe compares equal to kWhite, kBlack and
    // qRgb() values whatever alpha the picture stores.
    QRgb at(int x, int y) const { return s.Page().pixel(x, y) | 0xff000000; }
    QRgb vat(int x, int y) const { return s.VirtualPage().pixel(x, y) | 0xff000000; }
    void Line(int x1, int y1, int x2, int y2) { s.DrawLine(mm(x1), mm(y1), mm(x2), mm(y2)); }
};

TEST_F(Screen, PicturesAreWhitePagesAtScreenResolution) {
    // At 56.69291 / 15 = 3.7795 dots per mm, 210 mm come to 793.7 pixels and 297 mm to 1122.5,
    // hence 794 by 1123.
    EXPECT_EQ(s.Page().size(), QSize(794, 1123));
    EXPECT_EQ(s.VirtualPage().size(), QSize(794, 1123));
    EXPECT_EQ(at(400, 600), kWhite);
    EXPECT_FLOAT_EQ(s.DotsPerMmX(), 56.69291f / 15);
    EXPECT_EQ(s.FontScale(), 1.0f);
    EXPECT_EQ(s.traits().framePenWidth, 2);
    EXPECT_FALSE(s.traits().fontPerText);
}

TEST_F(Screen, OnePixelLineIsCrispAndLeavesOutItsLastPixel) {
    s.SetPen(kSolid, 1, {0, 0, 0});
    Line(10, 10, 20, 10);
    // The line covers x 10 to 19, ten pixels for a length of ten. White rows 9 and 11 rule out
    // smoothing and a second row of ink.
    for (int x = 10; x < 20; ++x) EXPECT_EQ(at(x, 10), kBlack) << x;
    EXPECT_EQ(at(20, 10), kWhite);
    EXPECT_EQ(at(15, 9), kWhite);
    EXPECT_EQ(at(15, 11), kWhite);
}

TEST_F(Screen, DottedGridLineIsThreeOnThreeOff) {
    s.SetPen(kDot, 1, {0, 0, 0});
    Line(100, 50, 100, 80);
    const std::string expect = "###...###...###...";
    // The pattern starts with ink at the first point: y 50 to 52 black, 53 to 55 white, and so on.
    // The 18 probes stop at y 67, well before the line's end at 80.
    for (int i = 0; i < int(expect.size()); ++i)
        EXPECT_EQ(at(100, 50 + i) == kBlack, expect[i] == '#') << i;
    EXPECT_EQ(at(101, 50), kWhite);
}

TEST_F(Screen, PenStylesAndWidths) {
    s.SetPen(kNullPen, 1, {0, 0, 0});
    Line(10, 30, 60, 30);
    for (int x = 10; x < 60; ++x) EXPECT_EQ(at(x, 30), kWhite);
    // A dashed pen wider than one pixel draws solid, as wide as asked.
    s.SetPen(kDash, 3, {0, 0, 0});
    Line(10, 40, 60, 40);
    // The probes keep two pixels away from both ends, so they test the width and the missing gaps,
    // not the shape of the line's ends. Three pixels centred on y 40 are rows 39 to 41.
    for (int x = 12; x < 58; ++x) {
        EXPECT_EQ(at(x, 39), kBlack) << x;
        EXPECT_EQ(at(x, 41), kBlack) << x;
    }
    EXPECT_EQ(at(30, 43), kWhite);
    s.SetPen(kDash, 1, {0, 0, 0});
    Line(10, 50, 60, 50);
    // The first dash covers x 10 to 27 and the gap x 28 to 33, so this is the dash's last pixel
    // and the next probe lies inside the gap.
    EXPECT_EQ(at(27, 50), kBlack); // dash of 18
    EXPECT_EQ(at(30, 50), kWhite); // gap of 6
}

TEST_F(Screen, FilledPolygonWithBlackOutline) {
    s.SetPen(kSolid, 1, {0, 0, 0});
    s.SetFill(kRed);
    const DevicePoint tri[3] = {{100, 140}, {120, 140}, {110, 120}};
    s.DrawPolygon(tri, 3);
    EXPECT_EQ(at(110, 135), qRgb(255, 0, 0));
    EXPECT_EQ(at(110, 120), kBlack);
    EXPECT_EQ(at(110, 140), kBlack);
    EXPECT_EQ(at(110, 145), kWhite);
    // Inside the triangle's bounding box but outside its left side, which at y 125 runs through x
    // 107.5. A fill of the whole box would fail here.
    EXPECT_EQ(at(100, 125), kWhite);
}

TEST_F(Screen, BoxHasItsOwnOutlineColourAndLeavesThePenAlone) {
    s.SetPen(kSolid, 1, {0, 0, 0});
    s.SetFill(kRed);
    // The corners go in as bottom-left, then top-right. The outline includes both of them, so the
    // box covers pixels 30 to 34 each way, unlike a line, which omits its end.
    s.DrawBox(mm(30), mm(34), mm(34), mm(30), kBlue);
    EXPECT_EQ(at(30, 30), qRgb(0, 0, 255));
    EXPECT_EQ(at(34, 34), qRgb(0, 0, 255));
    EXPECT_EQ(at(32, 32), qRgb(255, 0, 0));
    EXPECT_EQ(at(35, 32), kWhite);
    // No SetPen comes before this line, so black here shows that the blue outline did not replace
    // the current pen.
    Line(40, 60, 50, 60);
    EXPECT_EQ(at(45, 60), kBlack);
}

TEST_F(Screen, CircleAndFrame) {
    s.SetPen(kSolid, 1, {0, 0, 0});
    s.SetFill(kRed);
    s.DrawCircle(mm(200), mm(200), mm(6));
    EXPECT_EQ(at(200, 200), qRgb(255, 0, 0));
    EXPECT_EQ(at(200, 194), kBlack);
    // The corner of the circle's bounding square lies about 8.5 pixels from the centre, beyond the
    // radius of 6, so it stays white.
    EXPECT_EQ(at(194, 194), kWhite);
    s.ReleaseFill();
    s.SetPen(kSolid, 2, {0, 0, 0});
    // The last two arguments are width and height, not a second corner: the left side is at x 300
    // and the bottom at y 350.
    s.DrawFrame(mm(300), mm(300), mm(100), mm(50));
    EXPECT_EQ(at(300, 320), kBlack);
    EXPECT_EQ(at(350, 350), kBlack);
    EXPECT_EQ(at(350, 320), kWhite); // not filled
}

TEST_F(Screen, ReleasePenKeepsStyleAndWidthAndTurnsBlack) {
    s.SetPen(kDot, 1, kRed);
    s.ReleasePen();
    Line(10, 10, 30, 10);
    EXPECT_EQ(at(10, 10), kBlack);
    // With three on and three off from x 10, pixels 13 to 15 are a gap. A release that fell back
    // to a solid pen would make this one black.
    EXPECT_EQ(at(14, 10), kWhite); // still dotted
    s.SetPen(kSolid, 3, kRed);
    s.ReleasePen();
    Line(10, 30, 30, 30);
    EXPECT_EQ(at(20, 31), kBlack); // still three wide
}

TEST_F(Screen, ReleaseFillLeavesShapesHollow) {
    s.SetPen(kSolid, 1, {0, 0, 0});
    s.SetFill(kRed);
    s.ReleaseFill();
    const DevicePoint sq[4] = {{50, 50}, {60, 50}, {60, 60}, {50, 60}};
    s.DrawPolygon(sq, 4);
    EXPECT_EQ(at(55, 55), kWhite);
    EXPECT_EQ(at(55, 50), kBlack);
}

TEST_F(Screen, StateCarriesOverFromRoutineToRoutine) {
    s.SetPen(kSolid, 1, kRed);
    s.SetFill(kBlue);
    Line(10, 10, 20, 10);
    s.DrawCircle(mm(50), mm(50), mm(5));
    EXPECT_EQ(at(15, 10), qRgb(255, 0, 0));
    EXPECT_EQ(at(50, 50), qRgb(0, 0, 255));
}

TEST_F(Screen, MirrorDrawsOnTheVirtualCanvasOnlyWhileOn) {
    int changes = 0;
    // The callback must stay silent while only the page is drawn on. Later the test asks for more
    // than zero calls, leaving open how many a mirrored drawing makes.
    s.SetVirtualCanvasChanged([&] { ++changes; });
    s.SetPen(kSolid, 1, {0, 0, 0});
    Line(10, 10, 20, 10);
    EXPECT_EQ(changes, 0);
    s.SetSeriesMirror(true);
    s.SetPen(kSolid, 1, kRed);
    Line(10, 20, 20, 20);
    s.SetFill(kBlue);
    s.DrawCircle(mm(50), mm(50), mm(4));
    s.SetSeriesMirror(false);
    Line(10, 30, 20, 30);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(vat(15, 10), kWhite);
    EXPECT_EQ(vat(15, 20), qRgb(255, 0, 0));
    EXPECT_EQ(vat(50, 50), qRgb(0, 0, 255));
    EXPECT_EQ(vat(15, 30), kWhite);
    // The red pen was set while the mirror was on, yet it still applies to the page after the
    // mirror goes off: mirrored settings reach both pictures.
    EXPECT_EQ(at(15, 30), qRgb(255, 0, 0));
    EXPECT_EQ(at(15, 10), kBlack);
}

TEST_F(Screen, VirtualCanvasKeepsItsOwnPen) {
    // A pen set outside the mirror reaches the canvas picture only.
    s.SetSeriesMirror(true);
    s.SetPen(kSolid, 1, kBlue);
    s.SetSeriesMirror(false);
    s.SetPen(kSolid, 1, kRed);
    // Turning the mirror on again does not copy the page's red pen across. The canvas still has
    // the blue one from the first mirrored SetPen, so one Line call gives two colours.
    s.SetSeriesMirror(true);
    Line(10, 10, 20, 10);
    EXPECT_EQ(at(15, 10), qRgb(255, 0, 0));
    EXPECT_EQ(vat(15, 10), qRgb(0, 0, 255));
}

TEST(ScreenStamps, StampedMarkersEqualDrawnMarkers) {
    ScreenSurface stamped(ScreenScale(15, 15)), drawn(ScreenScale(15, 15));
    drawn.SetStamping(false);
    std::mt19937 rng(7);
    // Positions run from just outside the left and top edges to past the right edge, about 210 mm,
    // so markers cut by the picture's border are compared too.
    std::uniform_real_distribution<float> pos(-2, 212), size(0.5f, 4);
    for (ScreenSurface* s : {&stamped, &drawn}) {
        // Reseeding gives both surfaces the same positions and sizes. Without it the second would
        // continue the sequence and draw another scene.
        rng.seed(7);
        for (int i = 0; i < 600; ++i) {
            const float x = pos(rng), y = pos(rng), m = size(rng);
            // The periods 4, 5 and 7 share no factor, so each shape meets both widths and both pen
            // styles in every combination within 140 rounds.
            s->SetPen(i % 7 == 0 ? kDot : kSolid, i % 5 == 0 ? 2 : 1, {0, 0, 0});
            s->SetFill(PaletteColour(i % 16));
            switch (i % 4) {
            case 0:
                s->DrawCircle(x, y, m / 1.7724f);
                break;
            case 1: {
                const DevicePoint t[3] = {{s->ToDeviceX(x - 0.6f * m), s->ToDeviceY(y + 0.35f * m)},
                                          {s->ToDeviceX(x + 0.6f * m), s->ToDeviceY(y + 0.35f * m)},
                                          {s->ToDeviceX(x), s->ToDeviceY(y - 0.69f * m)}};
                s->DrawPolygon(t, 3);
                break;
            }
            case 2:
                s->DrawBox(x - m / 2, y + m / 2, x + m / 2, y - m / 2, {0, 0, 0});
                break;
            default: {
                const float d = m / 1.4142f;
                const DevicePoint q[4] = {{s->ToDeviceX(x + d), s->ToDeviceY(y)},
                                          {s->ToDeviceX(x), s->ToDeviceY(y - d)},
                                          {s->ToDeviceX(x - d), s->ToDeviceY(y)},
                                          {s->ToDeviceX(x), s->ToDeviceY(y + d)}};
                s->DrawPolygon(q, 4);
            }
            }
        }
    }
    // The whole pictures are compared without tolerance, so a stamp one pixel off anywhere fails
    // the test.
    EXPECT_TRUE(stamped.Page() == drawn.Page());
}

// Ink columns of a picture: the first and last column with a non-white pixel.
std::pair<int, int> InkColumns(const QImage& img) {
    // A picture without ink gives {-1, -1}.
    int first = -1, last = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if ((img.pixel(x, y) & 0xffffff) != 0xffffff) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

TEST(ScreenText, TextWidthIsWhatDrawTextAdvances) {
    // "AB" drawn at once ends where "B" drawn after "A" at TextWidth("A") ends.
    for (const char* face : {"ＭＳ Ｐ明朝", "ＭＳ ゴシック"}) {
        ScreenSurface whole(ScreenScale(15, 15)), parts(ScreenScale(15, 15));
        const TextFont f{face, 11, 11, 0, ""};
        whole.SelectTextFont(f);
        parts.SelectTextFont(f);
        const float x = 20, y = 20;
        whole.DrawText(x, y, "AW日本語B");
        parts.DrawText(x, y, "AW日本語");
        // TextWidth returns millimetres, so it adds straight to x. The sum is then converted to
        // device units, which is why the last ink column below may differ by one pixel.
        parts.DrawText(x + parts.TextWidth("AW日本語"), y, "B");
        const auto a = InkColumns(whole.Page()), b = InkColumns(parts.Page());
        EXPECT_EQ(a.first, b.first) << face;
        EXPECT_NEAR(a.second, b.second, 1) << face;
        // The ink lies inside the measured advance.
        const int start = whole.ToDeviceX(x);
        EXPECT_GE(a.first, start - 1); // a glyph may lean out by its bearing
        EXPECT_LE(a.second, start + whole.TextWidth("AW日本語B") * whole.DotsPerMmX() + 1);
    }
}

TEST(ScreenText, CellWidthTenGivesTenPixelDigitsInTheFixedFace) {
    ScreenSurface s(ScreenScale(15, 15));
    s.SelectTextFont({"ＭＳ 明朝", 10, 10, 0, ""});
    EXPECT_NEAR(s.TextWidth("0123") * s.DotsPerMmX(), 40.0, 1e-3);
    s.SelectTextFont({"ＭＳ 明朝", 11, 11, 0, ""});
    EXPECT_NEAR(s.TextWidth("0123") * s.DotsPerMmX(), 44.0, 1e-3);
    s.ReleaseTextFont();
    // Releasing ends the 11-wide cell: the same digits go from 44 pixels back to 40.
    EXPECT_NEAR(s.TextWidth("0123") * s.DotsPerMmX(), 40.0, 1e-3);
    EXPECT_EQ(s.TextWidth(""), 0.0f);
}

TEST(ScreenText, ItsMeasurerMeasuresAsItDraws) {
    ScreenSurface s(ScreenScale(15, 15));
    for (const char* face : {"ＭＳ Ｐ明朝", "ＭＳ ゴシック"}) {
        s.SelectTextFont({face, 7.5, 7.5, 900, ""});
        // The measurer gets the font as arguments, while TextWidth uses the selected one. Both
        // must agree, or text placed by measuring would not fit what is drawn.
        EXPECT_FLOAT_EQ(s.Measurer().WidthMm(face, 7.5, 900, "利得 G [dB]"),
                        s.TextWidth("利得 G [dB]"));
        s.ReleaseTextFont();
    }
}

TEST(ScreenText, TextIsDrawnInThePenColourBelowTheCellTop) {
    ScreenSurface s(ScreenScale(15, 15));
    s.SetPen(kSolid, 1, kRed);
    s.SelectTextFont({"ＭＳ Ｐゴシック", 12, 12, 0, ""});
    s.DrawText(10, 10, "■");
    const int x0 = s.ToDeviceX(10), y0 = s.ToDeviceY(10);
    int red = 0, above = 0;
    for (int y = y0 - 10; y < y0 + 30; ++y)
        for (int x = x0; x < x0 + 20; ++x) {
            const QRgb c = s.Page().pixel(x, y);
            // Only pure red counts, so smoothed edge pixels are left out, whereas the check above
            // the cell top counts ink of any shade.
            if (c == qRgb(255, 0, 0)) ++red;
            if ((c & 0xffffff) != 0xffffff && y < y0) ++above;
        }
    EXPECT_GT(red, 20);
    EXPECT_EQ(above, 0);
}

// For a scaled screen the same page at twice the pixels: the same places, each screen pixel two
// by two device pixels, markers drawn as shapes (stamps are pixel copies at one to one).
TEST(ScreenAtDevicePixelRatio, TheSameLayoutAtTwiceThePixels) {
    ScreenSurface one(ScreenScale(15, 15), ScreenSurface::Pictures::PageOnly),
        two(ScreenScale(15, 15), ScreenSurface::Pictures::PageOnly, 2.0);
    EXPECT_EQ(two.Page().size(), QSize(1588, 2246));
    EXPECT_EQ(two.Page().devicePixelRatio(), 2.0);
    EXPECT_EQ(two.DotsPerMmX(), one.DotsPerMmX()) << "device units stay screen pixels";
    for (ScreenSurface* s : {&one, &two}) {
        s->SetPen(kSolid, 1, {0, 0, 0});
        s->DrawLine(float(10 / s->DotsPerMmX()), float(10 / s->DotsPerMmX()),
                    float(20 / s->DotsPerMmX()), float(10 / s->DotsPerMmX()));
        s->SetFill(Rgb{0, 0, 255});
        s->DrawCircle(float(100 / s->DotsPerMmX()), float(100 / s->DotsPerMmX()),
                      float(4 / s->DotsPerMmX()));
    }
    const QImage& p1 = one.Page();
    const QImage& p2 = two.Page();
    // The painter centres a scaled one-pixel pen on the pixel's corner: two device rows, at
    // most one device pixel (half a screen pixel) from where the screen pixel lies.
    for (int x = 10; x < 20; ++x) {
        EXPECT_EQ(p1.pixel(x, 10) | kBlack, kBlack);
        // Screen pixel x covers device columns 2x and 2x + 1, for example 20 and 21 for x 10.
        for (int dx : {2 * x, 2 * x + 1}) {
            int black = 0;
            for (int y = 18; y <= 22; ++y) black += (p2.pixel(dx, y) | kBlack) == kBlack;
            EXPECT_EQ(black, 2) << dx;
        }
    }
    for (int y = 18; y <= 22; ++y)
        EXPECT_EQ(p2.pixel(40, y) | kBlack, kWhite) << "the last pixel left out, as at 1:1";
    EXPECT_EQ(p2.pixel(200, 200), p1.pixel(100, 100)) << "the marker where it stands at 1:1";
}

} // namespace
} // namespace plova
