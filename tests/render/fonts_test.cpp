/*
 * Checks which installed family a face name leads to, what cell size a font gets from its width w,
 * and where its text lands when drawn. The expected family is worked out from the fonts on the
 * machine running the test. Size and width checks read the numbers a CellFont reports, while the
 * placement checks paint into a white QImage and compare the box found by Ink with the start
 * point, cell height and advance.
 */
#include "render/fonts.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

namespace plova {
namespace {

bool Installed(const QString& family) {
    return QFontDatabase::families().contains(family);
}

TEST(Faces, EachFaceMapsToItsStandIn) {
    struct Case {
        const char* face;
        const char* real;
        const char* standIn;
    };
    const Case cases[] = {
        {"ＭＳ Ｐ明朝", "ＭＳ Ｐ明朝", "IPAPMincho"},
        {"MS PMincho", "MS PMincho", "IPAPMincho"},
        {"ＭＳ 明朝", "ＭＳ 明朝", "IPAMincho"},
        {"MS Mincho", "MS Mincho", "IPAMincho"},
        {"ＭＳ Ｐゴシック", "ＭＳ Ｐゴシック", "IPAPGothic"},
        {"MS PGothic", "MS PGothic", "IPAPGothic"},
        {"ＭＳ ゴシック", "ＭＳ ゴシック", "IPAGothic"},
        {"MS Gothic", "MS Gothic", "IPAGothic"},
    };
    for (const Case& c : cases) {
        // The real face wins where it is installed.
        const QString real = QString::fromUtf8(c.real);
        const QString expect = Installed(real) ? real : QString::fromUtf8(c.standIn);
        EXPECT_EQ(ResolveFamily(c.face), expect) << c.face;
    }
}

TEST(Faces, SubstitutionsLeadFaceNamesToTheirFamilies) {
    InstallFaceSubstitutions();
    QFont f(QString::fromUtf8("ＭＳ 明朝"));
    // QFontInfo gives the family Qt really matched; QFont::family() would only repeat the name
    // asked for.
    EXPECT_EQ(QFontInfo(f).family(), ResolveFamily("ＭＳ 明朝"));
}

TEST(CellRule, CellHeightIsOneAndAHalfWidthsRoundedHalfToEven) {
    struct Case {
        double w;
        double height, width;
    };
    // The height comes from w before w itself is rounded: 10.5 gives 15.75 and so 16, where the
    // rounded width 10 would give 15. Ties go to the even number: 11 gives 16.5 and so 16, and 3
    // gives 4.5 and so 4.
    const Case cases[] = {{10, 15, 10}, {11, 16, 11}, {10.5, 16, 10}, {3, 4, 3}, {62.5, 94, 62}};
    for (const char* face : {"ＭＳ Ｐ明朝", "ＭＳ 明朝", "ＭＳ Ｐゴシック", "ＭＳ ゴシック"})
        for (const Case& c : cases) {
            const CellFont f(face, c.w, 0);
            ASSERT_TRUE(f.valid());
            EXPECT_DOUBLE_EQ(f.cellHeight(), c.height) << face << " w " << c.w;
            EXPECT_NEAR(f.averageWidth(), c.width, 1e-9) << face << " w " << c.w;
        }
}

TEST(CellRule, TheFixedFacesDigitsAreOneAverageWidthEach) {
    const CellFont f("ＭＳ ゴシック", 10, 0);
    EXPECT_NEAR(f.Advance("0123456789"), 100.0, 1e-3);
    // The proportional face keeps its own proportions: its digits are wider than the average.
    const CellFont p("ＭＳ Ｐ明朝", 10, 0);
    EXPECT_GT(p.Advance("0"), 11.0);
}

TEST(CellRule, WidthsDoNotDependOnTheDevice) {
    // The printer's widths must be those it prints with: a PDF's font metrics equal the raster's.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(600);
    QImage img(10, 10, QImage::Format_RGB32);
    const CellFont f("ＭＳ Ｐ明朝", 93.75, 0);
    const QString text = QString::fromUtf8("周波数 f [Hz] 0.125");
    // Qt scales a font sized in points by the device's resolution, so these widths agree at 600
    // dpi only if the size is held in pixels.
    EXPECT_DOUBLE_EQ(QFontMetricsF(f.qfont(), &pdf).horizontalAdvance(text),
                     QFontMetricsF(f.qfont(), &img).horizontalAdvance(text));
    EXPECT_DOUBLE_EQ(QFontMetricsF(f.qfont(), &pdf).horizontalAdvance(text),
                     QFontMetricsF(f.qfont()).horizontalAdvance(text));
}

// The box of non-white pixels.
QRect Ink(const QImage& img) {
    // Starts null, and uniting with a null rectangle yields the other one, so a blank image
    // returns a null box.
    QRect r;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xffffff) != 0xffffff) r |= QRect(x, y, 1, 1);
    return r;
}

TEST(CellRule, UpwardTextRunsUpFromItsStartWithTheCellTopOnTheLeft) {
    QImage img(200, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    const CellFont f("ＭＳ ゴシック", 12, 900);
    const QString text = QString::fromUtf8("ＡＢＣＤ");
    {
        // The painter must be destroyed before the pixels are read, hence the inner block.
        QPainter p(&img);
        f.Draw(p, 50, 250, text);
    }
    const QRect ink = Ink(img);
    ASSERT_FALSE(ink.isNull());
    // Width 12 makes an 18 pixel cell, so the ink belongs between x = 50 and 68, with a pixel of
    // slack on the left for smoothed edges.
    EXPECT_GE(ink.left(), 49);
    EXPECT_LE(ink.right(), 50 + f.cellHeight());
    EXPECT_LE(ink.bottom(), 251);
    EXPECT_GE(ink.top(), 250 - f.Advance(text) - 1);
    EXPECT_GT(ink.height(), 0.8 * f.Advance(text)); // it runs along y, not x
    EXPECT_LT(ink.width(), f.cellHeight() + 1);
}

TEST(CellRule, HorizontalTextHangsBelowItsCellTop) {
    QImage img(300, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    const CellFont f("ＭＳ Ｐゴシック", 20, 0);
    {
        QPainter p(&img);
        f.Draw(p, 10, 30, QString::fromUtf8("日本語Ag"));
    }
    const QRect ink = Ink(img);
    EXPECT_GE(ink.top(), 30);
    EXPECT_LE(ink.bottom(), 30 + f.cellHeight());
    EXPECT_GT(ink.height(), 0.6 * f.cellHeight());
}

TEST(Measurer, MeasuresInScreenMillimetres) {
    QtTextMeasurer m(ScreenScale(15, 15).ScreenDotsPerMmX);
    // Four characters of 10 pixels make 40, at 56.69291 / 15 = 3.78 pixels per millimetre: about
    // 10.58 mm.
    EXPECT_FLOAT_EQ(m.WidthMm("ＭＳ 明朝", 10, 0, "0000"), float(40.0 / (56.69291 / 15)));
    EXPECT_EQ(m.WidthMm("ＭＳ 明朝", 10, 0, ""), 0.0f);
}

} // namespace
} // namespace plova
