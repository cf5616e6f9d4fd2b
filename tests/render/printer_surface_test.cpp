/*
 * Tests printing from the choice of a font size to the finished file. FitFontSize is held against
 * FitFontSizeByScan, first on made-up width functions and then on real faces. The Printer600 tests
 * draw into a 600-dpi picture and read units, state and pixels back; held shapes must be flushed
 * before counts or pixels are read. The PageOutput tests write PDF and SVG pages to a temporary
 * folder and look at the bytes, and a page dropped before Commit must leave the old file as it
 * was.
 */
#include "render/printer_surface.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "render/fonts.h"
#include "render/page_output.h"
#include "render/screen_surface.h"

namespace plova {
namespace {

constexpr Rgb kRed{255, 0, 0};

TEST(FitFontSize, InterpolatesBetweenTheLastTwoCandidates) {
    // Printed width 0.1 mm per dot of cell width; the screen width lies between k = 24 and 25.
    const double size = 100;
    // Candidate k is size x (0.75 + 0.01 k): k = 24 is 99 dots and 9.9 mm, k = 25 is 100 dots and
    // 10 mm. The target 9.95 lies halfway, which gives 99.5.
    const double r = FitFontSize(size, 9.95f, [](double c) { return float(0.1 * c); });
    EXPECT_NEAR(r, 99.5, 1e-3);
}

TEST(FitFontSize, FirstCandidateAlreadyWiderScalesDownFromIt) {
    const double size = 100;
    // The first candidate, 76 dots, already prints 7.6 mm, so no smaller candidate exists to
    // interpolate from. Scaling it by 5 / 7.6 gives 50 dots.
    const double r = FitFontSize(size, 5.0f, [](double c) { return float(0.1 * c); });
    // 0.76 x size x screenWidth / printerWidth, below the first candidate.
    EXPECT_NEAR(r, 76 * 5.0 / 7.6, 1e-3);
    EXPECT_LT(r, 76);
}

TEST(FitFontSize, NeverWideEnoughGivesTheLastCandidate) {
    // The last candidate is 1.75 x size. It prints 17.5 mm, still short of 50, and is returned
    // unscaled.
    EXPECT_DOUBLE_EQ(FitFontSize(100, 50.0f, [](double c) { return float(0.1 * c); }), 175.0);
}

TEST(FitFontSize, EqualWidthsTakeTheCandidateItself) {
    // Widths move in steps: the candidate that reaches the screen width without changing it.
    const double r = FitFontSize(100, 8.0f, [](double c) { return c < 80 ? 7.0f : 8.0f; });
    // Candidate 79 prints 7 mm and 80 prints 8 mm, exactly the target, so the interpolation ends
    // on its upper candidate, 80.
    EXPECT_NEAR(r, 79 + (80 - 79) * (8.0 - 7.0) / (8.0 - 7.0), 1e-9);
    // With target and widths all zero, scaling the first candidate would divide zero by zero; the
    // expected answer is that candidate itself, 76.
    const double flat = FitFontSize(100, 0.0f, [](double) { return 0.0f; });
    EXPECT_DOUBLE_EQ(flat, 76.0);
}

TEST(FitFontSize, WalkChoosesWhatTheScanFromTheSmallestChooses) {
    // Synthetic widths: straight, in steps, flat, with dips smaller than kFitDip, starting wide.
    struct Case {
        const char* name;
        double size;
        float screen;
        std::function<float(double)> width;
    };
    // "far above nominal" needs 65 dots for a size of 40, between candidates 87 and 88, a long way
    // up from the nominal size. In "dip" the candidates 99, 100 and 101 print 9.95, 9.9 and 10.15
    // mm: a fall of 0.05, or half a percent of the target.
    const Case cases[] = {
        {"linear", 100, 9.95f, [](double c) { return float(0.1 * c); }},
        {"steps", 100, 8.0f, [](double c) { return c < 80 ? 7.0f : 8.0f; }},
        {"wide at once", 100, 5.0f, [](double c) { return float(0.1 * c); }},
        {"never wide", 100, 50.0f, [](double c) { return float(0.1 * c); }},
        {"far above nominal", 40, 6.5f, [](double c) { return float(0.1 * c); }},
        {"flat zero", 100, 0.0f, [](double) { return 0.0f; }},
        // Wider than the screen just below a narrower candidate: the dip hides it from a walk
        // that stops at the first narrower candidate.
        {"dip", 100, 10.0f,
         [](double c) { return c > 99.5 && c < 100.5 ? 9.9f : float(0.1 * c + 0.05); }},
        {"dip before the nominal", 100, 9.0f,
         [](double c) { return c > 89.5 && c < 91.5 ? 8.95f : float(0.1 * c + 0.05); }},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(FitFontSize(c.size, c.screen, c.width),
                         FitFontSizeByScan(c.size, c.screen, c.width))
            << c.name;
}

TEST(FitFontSize, RealFontsFitAsTheScanDoesAndDipLessThanTheMargin) {
    // The walk is exact while no printed width falls by kFitDip from a candidate to a larger
    // one: check that on the installed faces, and that the fits agree, over sizes the pages use
    // (2 .. 24 screen pixels) at printer resolutions from 72 to 4800 dpi.
    const char* const faces[] = {"ＭＳ Ｐ明朝", "ＭＳ 明朝", "ＭＳ Ｐゴシック", "ＭＳ ゴシック"};
    const char* const texts[] = {
        "0",       "10", "-0.25", "1000", "周波数 f [Hz]", "コメント A: 減衰正弦波 (τ = 2 s)",
        "iiil WWW"};
    const int dpis[] = {72, 150, 300, 600, 4800};
    const double screenSizes[] = {2, 3, 4, 5, 8, 13, 24};
    QtTextMeasurer screen(ScreenScale(15, 15).ScreenDotsPerMmX);
    double worstDip = 0;
    for (int dpi : dpis) {
        const ScaleFactors scale = PrinterScaleForDpi(15.0f, 15.0f, dpi, dpi);
        const double fontScale = scale.DotsPerScreenPixelX, dotsPerMm = scale.DeviceDotsPerMmX;
        // Nothing is drawn in this test; the small picture only gives the painter a device, and
        // the resolution comes from the scale.
        QImage img(8, 8, QImage::Format_RGB32);
        QPainter painter(&img);
        PrinterSurface ps(painter, scale);
        for (const char* face : faces)
            for (const char* text : texts)
                for (double s : screenSizes) {
                    // The nominal cell width in printer dots: 8 screen pixels at 600 dpi are 8 x
                    // 6.25 = 50.
                    const double size = s * fontScale;
                    const float target = screen.WidthMm(face, s, 0, text);
                    const QString q = ToQString(text);
                    // One entry more than there are candidates, so that the index is the
                    // candidate's number; entry 0 stays unused.
                    std::array<float, kFitCandidates + 1> all{};
                    auto width = [&](double c) {
                        return float(CellFont(face, c, 0).Advance(q) / dotsPerMm);
                    };
                    // Each candidate is measured once here; the dip check, the scan and the walk
                    // all read this table.
                    for (int k = 1; k <= kFitCandidates; ++k)
                        all[k] = width(size * (0.75 + 0.01 * k));
                    // Fits whose first candidate is below kFitWalkFromDots do not count towards
                    // the worst dip, but their results are still compared below.
                    const bool walked = size * 0.76 >= kFitWalkFromDots;
                    // All pairs are compared, not just neighbours, because a fall can build up
                    // over several candidates. The difference is positive when the larger
                    // candidate prints narrower, and is taken relative to the target width.
                    for (int i = 1; walked && i <= kFitCandidates; ++i)
                        for (int j = i + 1; j <= kFitCandidates; ++j)
                            worstDip = std::max(worstDip, double(all[i] - all[j]) / target);
                    // Turns a cell width back into its candidate number: 99 dots for a size of 100
                    // give (0.99 - 0.75) x 100 = 24. Rounding absorbs the floating-point error
                    // that truncation would turn into 23.
                    auto known = [&](double c) {
                        return all[std::lround((c / size - 0.75) * 100)];
                    };
                    const double scan = FitFontSizeByScan(size, target, known);
                    ASSERT_DOUBLE_EQ(FitFontSize(size, target, known), scan)
                        << face << " " << text << " " << s << " px at " << dpi << " dpi";
                    // The surface's own fit, with its measuring shortcuts and its cache.
                    for (int again = 0; again < 2; ++again)
                        ASSERT_FLOAT_EQ(ps.FSize(size, 0, face, text), float(scan)) << text;
                }
    }
    // Half the margin is the limit, so the walk's condition holds with a factor of two to spare.
    EXPECT_LT(worstDip, kFitDip / 2);
    std::printf("worst dip %.5f of the screen width\n", worstDip);
}

// A 600-dpi printer drawing into a picture, to look at what it prints.
class Printer600 : public ::testing::Test {
protected:
    // A4 at 600 dpi: 210 mm / 25.4 x 600 is about 4961 dots, 297 mm about 7016.
    Printer600() : img(4961, 7016, QImage::Format_RGB32) {
        img.fill(Qt::white);
        painter.begin(&img);
        ps = std::make_unique<PrinterSurface>(painter, PrinterScaleForDpi(15.0f, 15.0f, 600, 600));
    }
    ~Printer600() override {
        // The surface draws through the painter, so it goes first. After Done the painter has
        // already ended, and ending it again changes nothing.
        ps.reset();
        painter.end();
    }
    // Paints the shapes still held back and ends the painter, so it must come after the last
    // drawing call. Units such as ToDeviceX can still be asked afterwards. The reference is to the
    // fixture's own picture.
    const QImage& Done() {
        ps->Flush();
        painter.end();
        return img;
    }
    // Members are destroyed in reverse order, so the picture outlives the painter and the painter
    // outlives the surface.
    QImage img;
    QPainter painter;
    std::unique_ptr<PrinterSurface> ps;
};

TEST_F(Printer600, UnitsAndTraits) {
    // About 23.622 dots per mm, which is 600 / 25.4; 10 mm are then 236.2 dots, rounded to 236
    // below.
    EXPECT_FLOAT_EQ(ps->DotsPerMmX(), 56.69291f / 2.4f);
    EXPECT_FLOAT_EQ(ps->FontScale(), 6.25f);
    EXPECT_TRUE(ps->traits().fontPerText);
    EXPECT_EQ(ps->traits().framePenWidth, 2);
    EXPECT_EQ(ps->ToDeviceX(10), 236);
}

TEST_F(Printer600, EmptyTextFitsTheFirstCandidate) {
    // An empty text has no width on either side, so the fit stops at the first candidate: 0.76 x
    // 150 = 114 dots.
    EXPECT_FLOAT_EQ(ps->FSize(150, 0, "ＭＳ Ｐ明朝", ""), 0.76f * 150);
    EXPECT_FLOAT_EQ(ps->PrinterFontSize(), 0.76f * 150);
}

TEST_F(Printer600, FittedTextIsAsWideAsOnTheScreen) {
    QtTextMeasurer screen(ScreenScale(15, 15).ScreenDotsPerMmX);
    for (const char* text :
         {"10", "周波数 f [Hz]", "コメント A: 減衰正弦波 (τ = 2, 3, 4.5, 7 s)"}) {
        const double s = 2 * 4; // a title of size 4 screen pixels
        // The font is fitted to the text given here, so the width measured next must be of that
        // same text. A nominal cell of 50 dots makes the tolerance roughly 2 % of the width.
        ps->SelectTextFont({"ＭＳ Ｐ明朝", s * ps->FontScale(), s, 0, text});
        const float printed = ps->TextWidth(text);
        const float onScreen = screen.WidthMm("ＭＳ Ｐ明朝", s, 0, text);
        // The fitted cell width is rounded to whole dots, as every cell width is: the widths
        // agree to one dot per cell width.
        EXPECT_NEAR(printed, onScreen, onScreen / std::round(ps->PrinterFontSize()) + 1e-4) << text;
        ps->ReleaseTextFont();
    }
}

// The horizontal extent of non-white pixels, in mm.
std::pair<double, double> InkMm(const QImage& img, double dotsPerMm) {
    int first = -1, last = -1;
    // The mask drops the top byte, which holds no colour. One inked pixel settles a column, so the
    // rest of it is skipped.
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if ((img.pixel(x, y) & 0xffffff) != 0xffffff) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    // Adding one takes the right edge of the last inked column rather than its left. A picture
    // without ink gives a negative start and an end of 0.
    return {first / dotsPerMm, (last + 1) / dotsPerMm};
}

TEST_F(Printer600, PrintedInkSpansTheScreensInk) {
    const char* text = "濃度 c [mg/L] 0.125";
    ScreenSurface screen(ScreenScale(15, 15));
    screen.SelectTextFont({"ＭＳ Ｐゴシック", 8, 8, 0, ""});
    screen.DrawText(20, 20, text);
    // The printer gets the text to fit its font to, while the screen font above is selected with
    // an empty one.
    ps->SelectTextFont({"ＭＳ Ｐゴシック", 8 * ps->FontScale(), 8, 0, text});
    ps->DrawText(20, 20, text);
    const auto s = InkMm(screen.Page(), screen.DotsPerMmX());
    const auto p = InkMm(Done(), ps->DotsPerMmX());
    // Screen ink falls on whole pixels, so its edges are known no better than to one screen pixel,
    // here in mm.
    const double pixel = 1 / screen.DotsPerMmX();
    EXPECT_NEAR(p.first, s.first, pixel);
    EXPECT_NEAR(p.second, s.second, pixel);
}

TEST_F(Printer600, StateRules) {
    // Pen and fill are selected and released before anything is drawn, so the square shows what a
    // release leaves behind: a black outline and no fill.
    ps->SetPen(kDot, 1, kRed);
    ps->ReleasePen();
    ps->SetFill(kRed);
    ps->ReleaseFill();
    // Polygon corners are device dots, while DrawLine below takes mm.
    const DevicePoint sq[4] = {{100, 100}, {300, 100}, {300, 300}, {100, 300}};
    ps->DrawPolygon(sq, 4);
    ps->SetPen(kSolid, 3, kRed);
    ps->ReleasePen();
    ps->DrawLine(10, 50, 30, 50);
    const QImage& out = Done();
    EXPECT_EQ(out.pixel(200, 200), qRgb(255, 255, 255)); // hollow
    EXPECT_EQ(out.pixel(100, 100), qRgb(0, 0, 0));       // black outline
    const int y = ps->ToDeviceY(50);
    // A line three dots wide centred on y covers y - 1 to y + 1; one dot wide, it would leave y +
    // 1 white.
    EXPECT_EQ(out.pixel(ps->ToDeviceX(20), y + 1), qRgb(0, 0, 0)); // still three dots wide
}

TEST_F(Printer600, ShapesHiddenByAnIdenticalLaterOneAreLeftOut) {
    ps->SetPen(kSolid, 1, {0, 0, 0});
    ps->SetFill(kRed);
    ps->DrawCircle(50, 50, 1);
    ps->DrawCircle(60, 50, 1);
    ps->DrawCircle(50, 50, 1); // covers the first completely
    // Shapes are held back until they are flushed, so the count is complete only after this call.
    ps->Flush();
    EXPECT_EQ(ps->ShapesPainted(), 2u);
    // The circle painted here before the flush can no longer be left out. The count runs on: two
    // from before, then this red one and the blue one make four.
    ps->DrawCircle(60, 50, 1);
    ps->SetFill(Rgb{0, 0, 255}); // a new fill: the earlier circle stays
    ps->DrawCircle(60, 50, 1);
    ps->Flush();
    EXPECT_EQ(ps->ShapesPainted(), 4u);
    const QImage& out = Done();
    EXPECT_EQ(out.pixel(ps->ToDeviceX(60), ps->ToDeviceY(50)), qRgb(0, 0, 255));
    EXPECT_EQ(out.pixel(ps->ToDeviceX(50), ps->ToDeviceY(50)), qRgb(255, 0, 0));
}

TEST(PageOutput, PdfHasOneA4PageOfThePageSize) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("page.pdf").toStdString();
    std::string error;
    auto out = PageOutput::Begin(PageOutput::Kind::Pdf, path, 600, error);
    ASSERT_TRUE(out) << error;
    {
        // The surface lives in its own block, so it is gone before Commit is called on the output
        // it draws to.
        PrinterSurface ps(out->painter(), PrinterScaleForDpi(15, 15, 600, 600));
        ps.SelectTextFont({"ＭＳ Ｐ明朝", 50, 8, 0, "日本語"});
        ps.DrawText(20, 20, "日本語");
        ps.DrawLine(10, 10, 200, 287);
    }
    // PDF pages are whole points: 595 x 842 pt, within a point of 210.03 x 297.04 mm.
    const double pt = 600 / 72.0;
    // One point is 8.33 dots: 595 points are 4958.3 dots against 4961.3 for 210.03 mm, within the
    // tolerance.
    EXPECT_NEAR(out->painter().device()->width(), 210.03 / 25.4 * 600, pt);
    EXPECT_NEAR(out->painter().device()->height(), 297.04 / 25.4 * 600, pt);
    ASSERT_TRUE(out->Commit(error)) << error;
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // The line break in the pattern keeps "/Type /Pages", the page tree, from being counted.
    EXPECT_EQ(bytes.count("/Type /Page\n"), 1);
    const qsizetype box = bytes.indexOf("/MediaBox");
    ASSERT_GE(box, 0);
    EXPECT_TRUE(bytes.mid(box).startsWith("/MediaBox [0 0 595.000000 842.000000]"));
}

TEST(PageOutput, SvgIsThePageInPrinterDots) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("page.svg").toStdString();
    std::string error;
    auto out = PageOutput::Begin(PageOutput::Kind::Svg, path, 300, error);
    ASSERT_TRUE(out) << error;
    {
        PrinterSurface ps(out->painter(), PrinterScaleForDpi(15, 15, 300, 300));
        ps.DrawLine(10, 10, 100, 100);
    }
    ASSERT_TRUE(out->Commit(error)) << error;
    QFile f(QString::fromStdString(path));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("<svg"));
    // 210.03 x 297.04 mm at 300 dpi are 2480.7 x 3508.3 dots, rounded to whole ones.
    EXPECT_TRUE(bytes.contains("viewBox=\"0 0 2481 3508\"")) << bytes.left(600).toStdString();
}

TEST(PageOutput, WritingIsWholeOrNotAtAll) {
    QTemporaryDir dir;
    const QString target = dir.filePath("page.pdf");
    {
        // The block closes the old file, so its bytes are on disk before the output begins.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old page");
    }
    std::string error;
    {
        auto out = PageOutput::Begin(PageOutput::Kind::Pdf, target.toStdString(), 600, error);
        ASSERT_TRUE(out);
        out->painter().drawLine(0, 0, 100, 100);
        // Dropped without Commit: the drawing was not finished.
    }
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("old page"));
    // A single file in the folder means the abandoned output left no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

    // A folder that does not exist makes Begin return null, with a message that names the file.
    EXPECT_FALSE(PageOutput::Begin(PageOutput::Kind::Pdf,
                                   dir.filePath("no/such/dir/p.pdf").toStdString(), 600, error));
    EXPECT_NE(error.find("p.pdf"), std::string::npos);
}

TEST(PageOutput, PngIsWrittenWhole) {
    QTemporaryDir dir;
    QImage img(20, 10, QImage::Format_RGB32);
    img.fill(Qt::white);
    std::string error;
    const std::string path = dir.filePath("page.png").toStdString();
    std::unique_ptr<OutputSink> sink = OutputSink::ToFile(path, error);
    ASSERT_TRUE(sink) << error;
    ASSERT_TRUE(WritePng(img, 300, *sink, error)) << error;
    // The sink is still alive and nothing further is called on it, so the file has to be complete
    // once WritePng returns.
    const QImage back(QString::fromStdString(path));
    EXPECT_EQ(back.size(), QSize(20, 10));
    EXPECT_EQ(back.dotsPerMeterX(), 11811); // 300 dpi
    EXPECT_FALSE(OutputSink::ToFile(dir.filePath("no/such/p.png").toStdString(), error));
}

} // namespace
} // namespace plova
