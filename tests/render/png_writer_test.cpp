/*
 * Encodes generated pictures with EncodePng and checks the result in two ways. Qt's PNG reader
 * must give back the same pixels and resolution, and the bytes must be the same with one thread as
 * with kPngThreads.
 */
#include "render/png_writer.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

namespace plova {
namespace {

// Every pixel a different colour somewhere, flat runs elsewhere, an odd width, and a height
// that ends in a short band.
QImage Pattern(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    // Row y sets one pixel in 1 + y % 7: all of row 0, one in seven of row 6, with white between.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; x += 1 + (y % 7))
            img.setPixel(x, y, qRgb((x * 7 + y) & 255, (x * y) & 255, (y * 3) & 255));
    return img;
}

QImage Decode(const QByteArray& png) {
    QBuffer buffer;
    buffer.setData(png);
    QImageReader reader(&buffer, "png");
    // QImage's == also compares formats, so the picture is brought to the format Pattern uses.
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

TEST(PngWriter, DecodesToTheSamePixelsAndResolution) {
    struct Case {
        int w, h;
    };
    // A single pixel, exactly one band, and three bands with five rows left over.
    for (const Case c : {Case{1, 1}, Case{13, kPngBandRows}, Case{401, 3 * kPngBandRows + 5}}) {
        const QImage img = Pattern(c.w, c.h);
        QByteArray png;
        ASSERT_TRUE(EncodePng(img, 300, png));
        const QImage back = Decode(png);
        ASSERT_EQ(back.size(), img.size()) << c.w << "x" << c.h;
        EXPECT_EQ(back, img) << c.w << "x" << c.h;
        EXPECT_NEAR(back.dotsPerMeterX(), 300 / 0.0254, 1);
    }
}

TEST(PngWriter, TheBytesDoNotDependOnTheThreads) {
    const QImage img = Pattern(300, 10 * kPngBandRows + 3);
    QByteArray one, many;
    ASSERT_TRUE(EncodePng(img, 96, one, 1));
    ASSERT_TRUE(EncodePng(img, 96, many, kPngThreads));
    EXPECT_EQ(one, many);
}

} // namespace
} // namespace plova
