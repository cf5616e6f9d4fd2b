// The screen's short cuts (a shape's twin left out, zero-length polyline steps dropped, markers
// stamped) against the plain way, every shape and every point through the painter: the same
// pixels, page by page and case by case, on both pictures and on a scaled screen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "example_slots.h"
#include "model/messages.h"
#include "render/driver.h"
#include "render/screen_surface.h"
#include "scratch_folder.h"

namespace plova {
namespace {

using testing::ExampleSlots;

constexpr Rgb kBlack{0, 0, 0}, kRed{255, 0, 0}, kBlue{0, 0, 255};

// The number of pixels in which two pictures differ (both the same size).
int Differing(const QImage& a, const QImage& b) {
    EXPECT_EQ(a.size(), b.size());
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (std::memcmp(ra, rb, 4 * std::size_t(a.width())) == 0) continue;
        for (int x = 0; x < a.width(); ++x) n += (ra[x] & 0xffffff) != (rb[x] & 0xffffff);
    }
    return n;
}

// Two surfaces fed the same operations: the short cuts and the plain way.
struct Pair {
    explicit Pair(double dpr = 1.0,
                  ScreenSurface::Pictures pictures = ScreenSurface::Pictures::PageAndVirtual)
        : fast(ScreenScale(15, 15), pictures, dpr), plain(ScreenScale(15, 15), pictures, dpr) {
        plain.SetStamping(false);
        plain.SetSkipping(false);
    }
    template <class F> void Both(F&& f) {
        f(fast);
        f(plain);
    }
    ScreenSurface fast, plain;
};

float Mm(const DrawSurface& s, int px) {
    return float(px / s.DotsPerMmX());
}

// --- a shape's twin --------------------------------------------------------------------------

// A red circle, something drawn over it, the same circle again: the second one must be drawn.
struct Between {
    const char* what;
    void (*draw)(DrawSurface& s);
};

const Between kBetween[] = {
    {"a line", [](DrawSurface& s) { s.DrawLine(Mm(s, 90), Mm(s, 100), Mm(s, 110), Mm(s, 100)); }},
    {"a polyline",
     [](DrawSurface& s) {
         const DevicePoint l[3] = {{90, 100}, {110, 100}, {110, 101}};
         s.DrawPolyline(l, 3);
     }},
    {"another shape",
     [](DrawSurface& s) {
         const DevicePoint t[3] = {{95, 95}, {105, 95}, {100, 103}};
         s.DrawPolygon(t, 3);
     }},
    {"a box",
     [](DrawSurface& s) { s.DrawBox(Mm(s, 97), Mm(s, 97), Mm(s, 103), Mm(s, 103), kBlue); }},
    {"a frame", [](DrawSurface& s) { s.DrawFrame(Mm(s, 98), Mm(s, 98), Mm(s, 4), Mm(s, 4)); }},
    {"a text",
     [](DrawSurface& s) {
         s.SelectTextFont({"ＭＳ Ｐゴシック", 12, 12, 0, ""});
         s.DrawText(Mm(s, 94), Mm(s, 94), "■");
         s.ReleaseTextFont();
     }},
};

TEST(ScreenTwins, AShapeIsDrawnAgainOverWhatWasDrawnSinceItsTwin) {
    for (const Between& b : kBetween)
        for (bool mirrored : {false, true}) {
            Pair p;
            p.Both([&](ScreenSurface& s) {
                s.SetSeriesMirror(mirrored);
                s.SetPen(kSolid, 1, kBlack);
                s.SetFill(kRed);
                s.DrawCircle(Mm(s, 100), Mm(s, 100), Mm(s, 6));
                s.SetPen(kSolid, 1, kBlue);
                s.SetFill(kBlue);
                b.draw(s);
                s.SetPen(kSolid, 1, kBlack);
                s.SetFill(kRed);
                s.DrawCircle(Mm(s, 100), Mm(s, 100), Mm(s, 6));
            });
            EXPECT_EQ(p.fast.Page().pixel(100, 100), qRgb(255, 0, 0)) << b.what;
            EXPECT_EQ(Differing(p.fast.Page(), p.plain.Page()), 0) << b.what;
            EXPECT_EQ(Differing(p.fast.VirtualPage(), p.plain.VirtualPage()), 0)
                << b.what << (mirrored ? ", mirrored" : "");
        }
}

// What is drawn outside the mirror reaches the canvas picture only: there the twin is drawn
// again, on the virtual canvas (nothing between) it may be left out.
TEST(ScreenTwins, EachPictureKnowsWhatWasDrawnOnItSinceTheTwin) {
    Pair p;
    p.Both([](ScreenSurface& s) {
        const DevicePoint sq[4] = {{200, 200}, {210, 200}, {210, 210}, {200, 210}};
        s.SetSeriesMirror(true);
        s.SetPen(kSolid, 1, kBlack);
        s.SetFill(kRed);
        s.DrawPolygon(sq, 4);
        s.SetSeriesMirror(false);
        s.SetPen(kSolid, 1, kBlue);
        s.DrawLine(Mm(s, 195), Mm(s, 205), Mm(s, 215), Mm(s, 205));
        s.SetSeriesMirror(true);
        s.DrawPolygon(sq, 4);
        s.SetSeriesMirror(false);
    });
    EXPECT_EQ(p.fast.Page().pixel(205, 205), qRgb(255, 0, 0));
    EXPECT_EQ(Differing(p.fast.Page(), p.plain.Page()), 0);
    EXPECT_EQ(Differing(p.fast.VirtualPage(), p.plain.VirtualPage()), 0);
}

// A shape that differs from the one before in anything that decides its pixels is drawn.
struct Change {
    const char* what;
    void (*second)(DrawSurface& s);
};

void Diamond(DrawSurface& s, int dx = 0) {
    const DevicePoint d[4] = {{300 + dx, 290}, {310, 300}, {300, 310}, {290, 300}};
    s.DrawPolygon(d, 4);
}

const Change kChanges[] = {
    {"the fill", [](DrawSurface& s) { s.SetFill(kBlue), Diamond(s); }},
    {"no fill", [](DrawSurface& s) { s.ReleaseFill(), Diamond(s); }},
    {"the pen colour", [](DrawSurface& s) { s.SetPen(kSolid, 1, kBlue), Diamond(s); }},
    {"the pen style", [](DrawSurface& s) { s.SetPen(kDot, 1, kBlue), Diamond(s); }},
    {"the pen width", [](DrawSurface& s) { s.SetPen(kSolid, 3, kBlue), Diamond(s); }},
    {"no pen", [](DrawSurface& s) { s.SetPen(kNullPen, 1, kBlue), Diamond(s); }},
    {"one vertex", [](DrawSurface& s) { Diamond(s, 1); }},
    {"the kind: a box on the same bounds",
     [](DrawSurface& s) { s.DrawBox(Mm(s, 290), Mm(s, 290), Mm(s, 310), Mm(s, 310), kBlue); }},
};

TEST(ScreenTwins, AShapeThatDiffersFromTheOneBeforeIsDrawn) {
    for (const Change& c : kChanges) {
        Pair p;
        p.Both([&](ScreenSurface& s) {
            s.SetPen(kDashDot, 1, kBlack);
            s.SetFill(kRed);
            Diamond(s);
            c.second(s);
        });
        EXPECT_EQ(Differing(p.fast.Page(), p.plain.Page()), 0) << c.what;
    }
    // The pen or fill of the twin set anew to the same values changes nothing.
    Pair p;
    p.Both([](ScreenSurface& s) {
        s.SetPen(kSolid, 1, kBlack);
        s.SetFill(kRed);
        s.DrawCircle(Mm(s, 50), Mm(s, 50), Mm(s, 4));
        s.SetPen(kSolid, 1, kBlack);
        s.SetFill(kRed);
        s.DrawCircle(Mm(s, 50), Mm(s, 50), Mm(s, 4));
    });
    EXPECT_EQ(Differing(p.fast.Page(), p.plain.Page()), 0);
}

// --- zero-length polyline steps -------------------------------------------------------------

// Lines whose repeated points the painter does not take as nothing: off the picture's left or
// top edge, ending where they began, and lines that are nothing but one repeated point.
const std::vector<std::vector<DevicePoint>> kLines = {
    {{5, 129}, {-20, 180}, {-20, 180}, {10, 221}}, // a repeat off the edge
    {{7, 35}, {-5, 20}, {-5, 20}, {3, 9}},
    {{5, 154}, {-3, 167}, {-3, 167}, {6, 179}},
    {{73, 0}, {70, -4}, {70, -4}, {73, 0}, {58, -11}},                      // the same at the top
    {{124, 215}, {121, 212}, {124, 215}, {124, 215}},                       // closed, repeated end
    {{40, 40}, {40, 40}, {60, 45}, {60, 45}, {60, 45}, {70, 70}, {40, 40}}, // closed
    {{50, 60}, {50, 60}},                                                   // one point, twice
    {{50, 60}, {50, 60}, {50, 60}, {50, 60}},
    {{10, 10}, {10, 10}, {30, 12}, {30, 12}, {31, 12}, {31, 13}, {31, 13}, {80, 90}, {80, 90}},
    {{0, 0}, {0, 0}, {793, 1122}, {793, 1122}, {400, 3}},               // corner to corner
    {{790, 20}, {793, 20}, {793, 20}, {794, 21}, {794, 21}, {700, 30}}, // the right edge
};

// One-pixel pens go through the painter's own line drawing (dashes included), wider ones and
// a scaled screen through its outline of the line.
struct Pen {
    double dpr;
    std::int16_t style;
    std::int32_t width;
};
const Pen kPens[] = {{1, kSolid, 1},      {1, kDash, 1},  {1, kDot, 1},   {1, kDashDot, 1},
                     {1, kDashDotDot, 1}, {1, kSolid, 2}, {1, kSolid, 5}, {2, kSolid, 1},
                     {2, kDash, 1},       {2, kSolid, 2}};

TEST(ScreenZeroSteps, PolylinesDrawTheSamePixelsWithoutThem) {
    for (const Pen& pen : kPens)
        for (std::size_t i = 0; i < kLines.size(); ++i) {
            Pair p(pen.dpr, ScreenSurface::Pictures::PageOnly);
            p.Both([&](ScreenSurface& s) {
                s.SetPen(pen.style, pen.width, kRed);
                s.DrawPolyline(kLines[i].data(), std::int32_t(kLines[i].size()));
            });
            EXPECT_EQ(Differing(p.fast.Page(), p.plain.Page()), 0)
                << "line " << i << " style " << pen.style << " width " << pen.width << " at "
                << pen.dpr;
        }
}

// A long walk of short steps with runs of repeated points, as a dense curve maps to the screen,
// wandering over the picture's edges.
TEST(ScreenZeroSteps, DenseWalksDrawTheSamePixels) {
    std::vector<DevicePoint> walk;
    std::uint32_t seed = 17;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u, seed >> 16; };
    for (int start : {0, 1}) {
        DevicePoint at{start ? 3 : 400, 500};
        walk.clear();
        for (int i = 0; i < 6000; ++i) {
            for (std::uint32_t r = next() % 5; r > 0; --r) walk.push_back(at);
            walk.push_back(at);
            at.x += int(next() % 5) - (start ? 2 : 1); // the second walk crosses the left edge
            at.y += int(next() % 5) - 2;
        }
        for (std::int16_t style : {kSolid, kDash, kDot, kDashDotDot})
            for (std::int32_t width : {1, 2}) {
                Pair p;
                p.Both([&](ScreenSurface& s) {
                    s.SetSeriesMirror(true);
                    s.SetPen(style, width, kBlue);
                    s.DrawPolyline(walk.data(), std::int32_t(walk.size()));
                });
                EXPECT_EQ(Differing(p.fast.Page(), p.plain.Page()), 0)
                    << "walk " << start << " style " << style << " width " << width;
                EXPECT_EQ(Differing(p.fast.VirtualPage(), p.plain.VirtualPage()), 0);
            }
    }
}

// --- whole pages ------------------------------------------------------------------------------

// A format file of one 68 x 58 mm frame with the given series lines ("kind, size, PCL, LTP,
// IPL, RPS, legend X, label").
std::string Format(const std::vector<std::string>& series) {
    std::string s = "page\r\n\r\nlabel\r\n68,0,10,0,12,3,0,0\r\nlabel\r\n58,-1,1,0,6\r\n\r\n";
    s += "label\r\n3,0,5,0\r\nlabel\r\n3,1,4,0\r\n\r\nlabel\r\n4,1,\"t\"\r\nlabel\r\n4,1,\"y\"\r\n";
    s += "\r\nlabel\r\n";
    for (const std::string& line : series) s += line + "\r\n";
    return s;
}

// A numeric block of n points of a damped wave over x 0..10; each point written `repeat` times;
// `reach` scales the wave (above 1 it leaves the frame).
std::string Block(int n, int repeat = 1, double reach = 0.9, double phase = 0) {
    std::string s = std::to_string(n * repeat) + "\r\n";
    for (int i = 0; i < n; ++i) {
        const double x = 10.0 * i / (n - 1);
        const double y = reach * std::exp(-x / 6) * std::sin(2.1 * x + phase);
        char line[64];
        std::snprintf(line, sizeof line, "%.6g,%.6g\r\n", x, y);
        for (int r = 0; r < repeat; ++r) s += line;
    }
    return s;
}

struct Page {
    const char* what;
    std::vector<std::string> series;
    std::string numbers;
};

const std::vector<Page>& Pages() {
    static const std::vector<Page> pages = {
        {"every marker kind on dense data",
         {"0,1.6,12,0,0,2,40,\"o\"", "1,1.8,9,0,0,2,40,\"t\"", "2,1.5,2,0,0,2,40,\"s\"",
          "3,1.6,5,0,0,2,40,\"d\""},
         Block(5000, 1, 0.9, 0) + Block(5000, 1, 0.8, 1) + Block(5000, 1, 0.7, 2) +
             Block(5000, 1, 0.6, 3)},
        {"every line type, each point three times",
         {"0,1,1,1,0,1,2,\"dash\"", "1,1,4,2,0,1,2,\"dot\"", "2,1,2,3,0,1,2,\"dash dot\"",
          "3,1,3,4,0,1,2,\"dash dot dot\"", "0,1,6,5,0,1,2,\"none\""},
         Block(900, 3, 0.9, 0) + Block(900, 3, 0.8, 1) + Block(900, 3, 0.7, 2) +
             Block(900, 3, 0.6, 3) + Block(900, 3, 0.5, 4)},
        {"lines two and three units wide, leaving the frame",
         {"0,1.2,12,-2,0,2,40,\"two\"", "3,1.2,9,-3,0,2,40,\"three\""},
         Block(5000, 2, 1.6, 0) + Block(5000, 1, 1.4, 2)},
        {"dashed lines leaving the frame on a spline",
         {"1,1.4,12,1,4,1,2,\"dash\"", "2,1.4,9,2,8,1,2,\"dot\""},
         Block(400, 2, 1.5, 0) + Block(300, 1, 1.3, 1)},
    };
    return pages;
}

void ExpectSamePass(const SlotSet& files, const std::string& what) {
    for (double dpr : {1.0, 2.0}) {
        Pair p(dpr, dpr == 1.0 ? ScreenSurface::Pictures::PageAndVirtual
                               : ScreenSurface::Pictures::PageOnly);
        p.Both([&](ScreenSurface& s) {
            PlovaState st;
            NullReporter quiet;
            RunPass(st, s, files, Mode::Reporting, quiet);
        });
        EXPECT_EQ(Differing(p.fast.Page(), p.plain.Page()), 0) << what << " at " << dpr;
        if (dpr == 1.0) {
            EXPECT_EQ(Differing(p.fast.VirtualPage(), p.plain.VirtualPage()), 0) << what;
        }
    }
}

TEST(ScreenShortCuts, PagesAreThePixelsOfThePlainWay) {
    testing::ScratchFolder scratch("screen-skips");
    SlotSet files;
    for (std::size_t i = 0; i < Pages().size(); ++i) {
        const Page& page = Pages()[i];
        files[i] = {scratch.Write("f" + std::to_string(i), Format(page.series)),
                    scratch.Write("n" + std::to_string(i), page.numbers), ""};
        SlotSet one;
        one[0] = files[i];
        ExpectSamePass(one, page.what);
    }
    ExpectSamePass(files, "all of them on one page");
    ExpectSamePass(ExampleSlots(), "the example page");
}

} // namespace
} // namespace plova
