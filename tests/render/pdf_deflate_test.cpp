/*
 * Draws one page through PageOutput and once more through a writer from MakePdfWriter, then cuts
 * the deflated streams out of both PDFs and compares them pair by pair. The inflated bytes must
 * agree while the levels in the zlib headers differ. Pairing by index works because both runs
 * share DrawPage and the same painter state, so the streams come in the same order. The second
 * test reads the level straight from qCompress output before, during and after the life of a
 * FastPdfDeflate.
 */
#include "render/pdf_deflate.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zlib.h>

#include "render/page_output.h"
#include "render/printer_surface.h"

namespace plova {
namespace {

// A deflated stream of a PDF: the level its zlib header names (FLEVEL: 0 fastest .. 3 best)
// and what it inflates to.
struct Stream {
    int level = -1;
    QByteArray data;
};

// Goes on in 64 KiB pieces until zlib answers something other than Z_OK. Bytes after the end of
// the deflated data are ignored, so the range may include the line break before "endstream".
QByteArray Inflate(const char* from, qsizetype size) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(from));
    z.avail_in = static_cast<uInt>(size);
    QByteArray out;
    char buf[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buf);
        z.avail_out = sizeof buf;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buf, qsizetype(sizeof buf - z.avail_out));
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : QByteArray("not deflate");
}

std::vector<Stream> DeflatedStreams(const QByteArray& pdf) {
    std::vector<Stream> out;
    // "endstream" followed by a line break matches this search as well, hence the look at the
    // three bytes before each hit.
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 1)) {
        if (at >= 3 && pdf.mid(at - 3, 3) == "end") continue;
        const qsizetype from = at + 7, to = pdf.indexOf("endstream", from);
        // The low four bits of the first header byte name the method. At least two bytes are
        // needed because the next line reads the second one.
        if (to < 0 || to - from < 2 || (uchar(pdf[from]) & 0x0f) != Z_DEFLATED) continue;
        // The level is the top two bits of the second header byte: 0x9c >> 6 is 2, 0x01 >> 6 is 0.
        out.push_back({uchar(pdf[from + 1]) >> 6, Inflate(pdf.constData() + from, to - from)});
    }
    return out;
}

void DrawPage(QPainter& painter) {
    PrinterSurface ps(painter, PrinterScaleForDpi(15, 15, 600, 600));
    ps.SelectTextFont({"ＭＳ Ｐ明朝", 50, 8, 0, "周波数 f [Hz] 0.125"});
    ps.DrawText(20, 20, "周波数 f [Hz] 0.125");
    ps.SetPen(0, 1, Rgb{0, 0, 255});
    for (int i = 0; i < 2000; ++i) ps.DrawLine(10, 30 + i * 0.1f, 200, 280 - i * 0.1f);
    for (int i = 0; i < 500; ++i) ps.DrawCircle(20 + i * 0.3f, 100, 1.5f);
}

TEST(FastPdfDeflate, OurPdfsDeflateFastAndHoldTheSameStreams) {
    // Ours, and the same drawing on Qt's writer left at its own level.
    QTemporaryDir dir;
    const std::string path = dir.filePath("fast.pdf").toStdString();
    std::string error;
    auto out = PageOutput::Begin(PageOutput::Kind::Pdf, path, 600, error);
    ASSERT_TRUE(out) << error;
    DrawPage(out->painter());
    ASSERT_TRUE(out->Commit(error)) << error;
    out.reset();
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray fast = file.readAll();

    QByteArray plain;
    {
        QBuffer buffer(&plain);
        buffer.open(QIODevice::WriteOnly);
        auto pdf = MakePdfWriter(&buffer, 600);
        // Declared last, the painter is destroyed first and ends the document while the writer and
        // buffer still exist. The block closes before plain is read.
        QPainter painter(pdf.get());
        // As PageOutput starts a page: the whole page, unclipped.
        painter.resetTransform();
        painter.setClipping(false);
        DrawPage(painter);
    }

    const std::vector<Stream> a = DeflatedStreams(fast), b = DeflatedStreams(plain);
    ASSERT_GE(a.size(), 2u) << "the page and the embedded font";
    // Equal counts are asserted, not just expected, since the loop indexes b by a's size.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].level, 0) << "stream " << i << " is not deflated at the fast level";
        EXPECT_EQ(b[i].level, 2) << "stream " << i;
        EXPECT_EQ(a[i].data, b[i].data) << "stream " << i;
    }
}

TEST(FastPdfDeflate, OnlyTheDefaultLevelInsideTheScopeChanges) {
    const QByteArray text = QByteArray("a page of polylines ").repeated(200);
    // qCompress puts the length in four bytes before zlib's header.
    auto level = [](const QByteArray& packed) { return uchar(packed[5]) >> 6; };
    EXPECT_EQ(level(qCompress(text)), 2);
    {
        const FastPdfDeflate fast;
        EXPECT_EQ(level(qCompress(text)), 0);
        // A level given explicitly passes through unchanged, even inside the scope.
        EXPECT_EQ(level(qCompress(text, 9)), 3);
        EXPECT_EQ(qUncompress(qCompress(text)), text);
    }
    EXPECT_EQ(level(qCompress(text)), 2);
}

} // namespace
} // namespace plova
