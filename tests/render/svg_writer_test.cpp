// Our SVG writer against Qt's generator, which it replaced: the same pages rasterised from both
// must be the same pixels. Then what Qt's never did: a document that is XML whatever the texts
// hold, a clip path for a crop, bytes on their way before the drawing ends, and write failures.

#include "render/svg_writer.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <functional>

#include "example_slots.h"
#include "layout/page.h"
#include "render/driver.h"
#include "render/page_output.h"
#include "render/passes.h"
#include "render/printer_surface.h"
#include "render/screen_surface.h"
#include "render/svg_stream.h"
#include "scratch_folder.h"

namespace plova {
namespace {

using testing::ExampleSlots;

using Drawing = std::function<void(QPainter&)>;
// plova render's printer resolution: dash lengths and the other numbers are what the page
// always has (at 300 dpi a dash is 18.749998569488525 dots, which Qt's generator wrote as 18.75).
constexpr int kDpi = 600;

QByteArray QtSvg(const QSize& size, const Drawing& draw) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(kDpi);
    svg.setSize(size);
    svg.setViewBox(QRect(QPoint(0, 0), size));
    QPainter p(&svg);
    draw(p);
    p.end();
    return bytes;
}

QByteArray OurSvg(const QSize& size, bool clipToView, const Drawing& draw) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SvgWriter svg(buffer, size, kDpi, clipToView);
    QPainter p(&svg);
    draw(p);
    EXPECT_TRUE(p.end());
    return bytes;
}

// Two device dots a pixel (300 dpi).
QImage Rasterise(const QByteArray& svg, const QSize& size) {
    QSvgRenderer renderer(svg);
    EXPECT_TRUE(renderer.isValid());
    QImage image(size / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    renderer.render(&p);
    return image;
}

struct Difference {
    int pixels = 0;  // pixels that differ at all
    int largest = 0; // the largest difference of one channel, 0..255
    int ink = 0;     // pixels that are not white in the reference
};

Difference Compare(const QImage& reference, const QImage& ours) {
    Difference d;
    for (int y = 0; y < reference.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(reference.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(ours.constScanLine(y));
        for (int x = 0; x < reference.width(); ++x) {
            d.ink += (a[x] & 0xffffff) != 0xffffff;
            if (a[x] == b[x]) continue;
            ++d.pixels;
            d.largest = std::max({d.largest, std::abs(qRed(a[x]) - qRed(b[x])),
                                  std::abs(qGreen(a[x]) - qGreen(b[x])),
                                  std::abs(qBlue(a[x]) - qBlue(b[x]))});
        }
    }
    return d;
}

// Every pen style at one-dot and wide widths, every marker shape (circle, triangle, box,
// diamond) hollow and filled, polylines, a frame, texts across and upwards in two faces.
void SmallPage(QPainter& painter) {
    PrinterSurface ps(painter, PrinterScaleForDpi(15, 15, kDpi, kDpi));
    const std::int16_t styles[] = {kSolid, kDash, kDot, kDashDot, kDashDotDot, kNullPen};
    for (int i = 0; i < 6; ++i) {
        for (int width : {1, 5}) {
            ps.SetPen(styles[i], width, PaletteColour(i + 1));
            const float y = 10 + 12 * i + (width == 5 ? 6 : 0);
            ps.DrawLine(10, y, 60, y + 3);
            const DevicePoint zig[] = {{ps.ToDeviceX(70), ps.ToDeviceY(y)},
                                       {ps.ToDeviceX(80), ps.ToDeviceY(y + 4)},
                                       {ps.ToDeviceX(90), ps.ToDeviceY(y)},
                                       {ps.ToDeviceX(100), ps.ToDeviceY(y + 4)}};
            ps.DrawPolyline(zig, 4);
            ps.ReleasePen();
        }
    }
    for (int filled = 0; filled < 2; ++filled) {
        ps.SetPen(kSolid, 1 + 2 * filled, PaletteColour(4 + filled));
        if (filled) ps.SetFill(PaletteColour(9));
        for (int k = 0; k < 3; ++k) {
            const float x = 115 + 8 * k, y = 20 + 30 * filled;
            ps.DrawCircle(x, y, 2.5f);
            const DevicePoint tri[] = {{ps.ToDeviceX(x - 2), ps.ToDeviceY(y + 8)},
                                       {ps.ToDeviceX(x + 2), ps.ToDeviceY(y + 8)},
                                       {ps.ToDeviceX(x), ps.ToDeviceY(y + 4.5f)}};
            ps.DrawPolygon(tri, 3);
            ps.DrawBox(x - 2, y + 10, x + 2, y + 14, PaletteColour(2));
            const DevicePoint diamond[] = {{ps.ToDeviceX(x), ps.ToDeviceY(y + 16)},
                                           {ps.ToDeviceX(x + 2), ps.ToDeviceY(y + 18)},
                                           {ps.ToDeviceX(x), ps.ToDeviceY(y + 20)},
                                           {ps.ToDeviceX(x - 2), ps.ToDeviceY(y + 18)},
                                           {ps.ToDeviceX(x), ps.ToDeviceY(y + 16)}};
            ps.DrawPolygon(diamond, 5);
        }
        if (filled) ps.ReleaseFill();
        ps.ReleasePen();
    }
    ps.SetPen(kSolid, 2, Rgb{});
    ps.DrawFrame(5, 5, 150, 95);
    ps.ReleasePen();
    const double s = 2 * 6;
    ps.SetPen(kSolid, 1, PaletteColour(12));
    ps.SelectTextFont({"ＭＳ Ｐ明朝", s * ps.FontScale(), s, 0, "周波数 f [Hz] 10^3"});
    ps.DrawText(20, 85, "周波数 f [Hz] 10^3");
    ps.ReleaseTextFont();
    ps.SelectTextFont({"ＭＳ ゴシック", s * ps.FontScale(), s, 900, "利得 G [dB]"});
    ps.DrawText(150, 95, "利得 G [dB]");
    ps.ReleaseTextFont();
    ps.ReleasePen();
}

QSize PageDots() {
    return AreaDots(MetaWindow{}, kDpi).size();
}

// Our numbers as Qt's generator wrote them, to six significant digits (in attribute values, not
// in the texts drawn).
QByteArray SixDigits(const QByteArray& svg) {
    static const QRegularExpression value(QStringLiteral("=\"[^\"]*\""));
    static const QRegularExpression number(QStringLiteral("-?[0-9]+\\.[0-9]+(e[-+]?[0-9]+)?"));
    const QString text = QString::fromUtf8(svg);
    // From the second line: the XML declaration's version stays "1.0".
    qsizetype done = text.indexOf(u'\n');
    QString out = text.left(done);
    for (auto it = value.globalMatch(text, done); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(done, m.capturedStart() - done);
        QString v = m.captured();
        for (auto n = number.globalMatch(QString(v)); n.hasNext();) {
            const QString digits = n.next().captured();
            v.replace(digits, QString::number(digits.toDouble(), 'g', 6));
        }
        out += v;
        done = m.capturedEnd();
    }
    out += QStringView(text).mid(done);
    return out.toUtf8();
}

// The same drawing through both writers. Qt's generator wrote every number to six significant
// digits (a dash of 18.749998569488525 dots as 18.75, a text's scale of 1.5309696710807348 as
// 1.53097), ours writes them whole. With ours rounded the same way the pixels are identical:
// same shapes, pens, fills, transforms and texts. As they are, a dash end or a glyph edge moves
// by a few millionths of a dot, which flips the coverage of a few edge pixels where it lies on
// a pixel's boundary.
void ExpectSamePixels(const QSize& size, bool clipToView, const Drawing& draw) {
    const QByteArray reference = QtSvg(size, draw), ours = OurSvg(size, clipToView, draw);
    ASSERT_GT(ours.size(), 1000);
    // Texts as texts (not outlines), across and upwards, in the same parts.
    EXPECT_GT(ours.count("<text "), 0);
    EXPECT_EQ(ours.count("<text "), reference.count("<text "));
    const QImage qt = Rasterise(reference, size);
    const Difference rounded = Compare(qt, Rasterise(SixDigits(ours), size));
    ASSERT_GT(rounded.ink, 1000) << "something was drawn";
    EXPECT_EQ(rounded.pixels, 0) << "largest difference " << rounded.largest;
    const Difference whole = Compare(qt, Rasterise(ours, size));
    // Measured: 2376 of 416912 ink pixels on the example page, by at most 4 levels (glyph
    // edges); 2 of 37344 in the crop, where one dash end lands on a pixel's boundary.
    EXPECT_LE(whole.pixels, whole.ink / 150) << "largest difference " << whole.largest;
}

TEST(SvgWriter, TheExamplePageLooksAsQtsGeneratorDrewIt) {
    // As plova render draws it: the screen pass, then the printer pass on its records.
    const float tpp = TwipsPerPixel(96);
    ScreenSurface screen(ScreenScale(tpp, tpp));
    PlovaState records;
    NullReporter quiet;
    RunPass(records, screen, ExampleSlots(), Mode::Reporting, quiet);
    ExpectSamePixels(PageDots(), false, [&](QPainter& p) {
        PlovaState st = records;
        RunPrinterPass(st, p, PrinterScaleForDpi(tpp, tpp, kDpi, kDpi), ExampleSlots());
    });
}

TEST(SvgWriter, EveryLineMarkerAndTextLooksAsQtsGeneratorDrewIt) {
    ExpectSamePixels(PageDots(), false, SmallPage);
}

TEST(SvgWriter, ACropLooksAsQtsGeneratorDrewIt) {
    // The area from (30, 15) mm, cut through lines, markers and the upward text.
    const auto mm = [](int v) { return std::int32_t(std::lround(v * kTwipsPerMm)); };
    const QRect dots = AreaDots(MetaWindow{mm(30), mm(15), mm(100), mm(70)}, kDpi);
    ExpectSamePixels(dots.size(), true, [&](QPainter& p) {
        p.translate(-dots.topLeft());
        p.setClipRect(dots);
        SmallPage(p);
    });
}

std::string Texts(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    std::string texts;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            texts += xml.readElementText().toStdString() + "|";
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return texts;
}

TEST(SvgWriter, TextsAreEscapedAndOnlyWhatXmlHolds) {
    struct Case {
        const char* drawn;
        const char* read; // the text as an XML reader gets it back; null: as decoded for drawing
    } cases[] = {
        {"a<b & c>\"d\" 'e'", "a<b & c>\"d\" 'e'"},
        {"]]> &amp; &#1;", "]]> &amp; &#1;"},
        {"bell\x07"
         "esc\x1b[0m \x01\x1f\x7f end",
         "bellesc[0m \x7f end"},
        {"bad \xff\xfe utf-8, cut \xe3\x81", nullptr}, // U+FFFD where the bytes were not UTF-8
        {"日本語 µ Å é ²", "日本語 µ Å é ²"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drawn);
        const QByteArray svg = OurSvg(QSize(2000, 1000), false, [&](QPainter& p) {
            PrinterSurface ps(p, PrinterScaleForDpi(15, 15, kDpi, kDpi));
            ps.SelectTextFont({"ＭＳ Ｐゴシック", 48, 8, 0, c.drawn});
            ps.DrawText(10, 10, c.drawn);
            ps.ReleaseTextFont();
        });
        testing::ScratchFolder folder("svg");
        const std::string path = folder.Write("t.svg", svg.toStdString());
        EXPECT_EQ(std::system(("xmllint --noout '" + path + "'").c_str()), 0);
        // The painter may hand a text over in parts (one a font it falls back on).
        std::string read = Texts(svg);
        std::erase(read, '|');
        EXPECT_EQ(read, c.read ? c.read : QString::fromUtf8(c.drawn).toStdString());
    }
}

TEST(SvgWriter, AFaceNameWithXmlSpecialsStaysAnAttribute) {
    const QByteArray svg = OurSvg(QSize(2000, 1000), false, [](QPainter& p) {
        QFont font(QStringLiteral("Odd \"face\" <&> 'x'"));
        font.setPixelSize(40);
        p.setFont(font);
        p.drawText(QPointF(10, 100), QStringLiteral("x"));
    });
    QXmlStreamReader xml(svg);
    QString family;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"text")
            family = xml.attributes().value(QStringLiteral("font-family")).toString();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(family.toStdString(), "Odd \"face\" <&> 'x'");
}

TEST(SvgWriter, ACropIsClippedAtTheViewAndThePaintersClipIsKept) {
    const QSize size(600, 400);
    // The painter's clip on the view itself adds nothing; a smaller one is a clip path.
    const QByteArray crop = OurSvg(size, true, [&](QPainter& p) {
        p.translate(-100, -50);
        p.setClipRect(QRect(QPoint(100, 50), size));
        p.drawLine(0, 0, 1000, 1000);
    });
    EXPECT_TRUE(crop.contains("<defs><clipPath id=\"plova-area\"><rect x=\"0\" y=\"0\" "
                              "width=\"600\" height=\"400\"/></clipPath></defs>\n"
                              "<g clip-path=\"url(#plova-area)\">"));
    EXPECT_FALSE(crop.contains("plova-clip"));
    EXPECT_TRUE(crop.contains("transform=\"matrix(1,0,0,1,-100,-50)\">\n"
                              "<polyline fill=\"none\" points=\"0,0 1000,1000\"/>"));

    const QByteArray inner = OurSvg(size, false, [&](QPainter& p) {
        p.translate(10, 20);
        p.setClipRect(QRect(0, 0, 50, 60));
        p.drawLine(0, 0, 1000, 1000);
        p.setClipping(false);
        p.drawLine(0, 100, 100, 100);
    });
    EXPECT_FALSE(inner.contains("plova-area"));
    // In device dots, around the first line only.
    const qsizetype clip = inner.indexOf("<clipPath id=\"plova-clip1\"><path");
    ASSERT_GE(clip, 0) << inner.toStdString();
    const qsizetype first = inner.indexOf("points=\"0,0 1000,1000\"");
    const qsizetype closed = inner.indexOf("</g>\n</g>\n", first);
    const qsizetype second = inner.indexOf("points=\"0,100 100,100\"");
    EXPECT_LT(clip, first);
    EXPECT_LT(first, closed);
    EXPECT_LT(closed, second);
    EXPECT_TRUE(inner.contains("M10,20 L60,20 L60,80 L10,80") ||
                inner.contains("M10,20 L10,80 L60,80 L60,20"))
        << inner.mid(clip, 200).toStdString();
}

TEST(SvgWriter, WritesAsItDrawsNotAtTheEnd) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    SvgWriter svg(buffer, QSize(5000, 7000), kDpi, false);
    QPainter p(&svg);
    for (int i = 0; i < 20000; ++i) {
        const QPoint pts[] = {{i % 5000, i % 7000}, {i % 5000 + 40, i % 7000}, {i % 5000, 70}};
        p.drawPolygon(pts, 3, Qt::OddEvenFill);
    }
    const qsizetype beforeEnd = bytes.size();
    ASSERT_TRUE(p.end());
    // All but what the buffer held has reached the device.
    EXPECT_GT(bytes.size(), 8 * qsizetype(SvgStream::kBufferSize));
    EXPECT_GE(beforeEnd, bytes.size() - qsizetype(SvgStream::kBufferSize));
}

// Takes `room` bytes, then fails every write.
class FullDevice final : public QIODevice {
public:
    explicit FullDevice(qint64 room) : room_(room) { open(QIODevice::WriteOnly); }
    qint64 taken = 0;
    int writes = 0;

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 len) override {
        ++writes;
        // A short write first, then the failure, as a file under a size limit does.
        if (taken >= room_) return -1;
        const qint64 n = std::min(len, room_ - taken);
        taken += n;
        return n;
    }

private:
    qint64 room_;
};

TEST(SvgWriter, AFailedWriteFailsTheDrawingAndStopsWriting) {
    FullDevice device(100000);
    SvgWriter svg(device, QSize(5000, 7000), kDpi, false);
    QPainter p(&svg);
    for (int i = 0; i < 50000; ++i) p.drawLine(i % 5000, 0, 0, i % 7000);
    EXPECT_TRUE(svg.WriteFailed());
    const int writes = device.writes;
    for (int i = 0; i < 50000; ++i) p.drawLine(i % 5000, 0, 0, i % 7000);
    EXPECT_FALSE(p.end());
    EXPECT_EQ(device.writes, writes) << "nothing more is tried after the failure";
    EXPECT_EQ(device.taken, 100000);
}

TEST(SvgWriter, PageOutputSaysWhyTheFileCouldNotBeWritten) {
    std::string error;
    std::unique_ptr<OutputSink> sink = OutputSink::ToFile("/dev/full", error);
    ASSERT_TRUE(sink) << error;
    auto out = PageOutput::Begin(PageOutput::Kind::Svg, std::move(sink), kDpi, MetaWindow{}, error);
    ASSERT_TRUE(out) << error;
    for (int i = 0; i < 50000; ++i) out->painter().drawLine(i % 2000, 0, 0, i % 3000);
    EXPECT_FALSE(out->Commit(error));
    EXPECT_EQ(error, "/dev/full: No space left on device");
}

TEST(SvgStream, NumbersAreWholeWhereTheyCanBeAndShortestOtherwise) {
    struct Case {
        double v;
        const char* text;
    } cases[] = {{0, "0"},
                 {-0.0, "0"},
                 {4961, "4961"},
                 {-17, "-17"},
                 {67.75, "67.75"},
                 {1.0 / 3, "0.3333333333333333"},
                 {18.749998569488525, "18.749998569488525"},
                 {1e20, "1e+20"},
                 {std::nan(""), "0"}};
    for (const Case& c : cases) {
        std::string s;
        AppendSvgNumber(s, c.v);
        EXPECT_EQ(s, c.text) << c.v;
    }
}

} // namespace
} // namespace plova
