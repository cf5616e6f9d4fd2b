/*
 * Turns an image into PNG bytes by deflating bands of rows in parallel and joining the results
 * into one stream. Threads draw band numbers from a shared atomic counter and write only to the
 * Band of the number drawn, so no lock is needed. Once the helpers are joined, the calling thread
 * appends the bands in row order and merges their checksums. A failed band ends the encoding
 * before the caller's buffer is touched.
 */
#include "render/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace plova {

namespace {

// Most significant byte first, as PNG requires: 258 is appended as 0, 0, 1, 2.
void PutU32(QByteArray& out, std::uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

void PutChunk(QByteArray& out, const char type[4], const QByteArray& data) {
    PutU32(out, std::uint32_t(data.size()));
    // The CRC covers the type and the data but not the length, so its range starts here.
    const qsizetype from = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* p = reinterpret_cast<const Bytef*>(out.constData() + from);
    PutU32(out, std::uint32_t(crc32_z(crc32(0, nullptr, 0), p, std::size_t(out.size() - from))));
}

// One band of rows: filter byte 0, then R, G, B a pixel; deflated raw, ended by a sync flush
// (byte-aligned, not final) or, for the last band, as the stream's end.
struct Band {
    std::vector<Bytef> deflated;
    uLong adler = 1;
    uLong rawSize = 0;
    // Stays false when Deflate returns early, so the band counts as failed.
    bool ok = false;
};

// A thread's deflater and buffers, kept from band to band: fresh ones for each band cost more
// page faults than the deflating.
class BandDeflater {
public:
    BandDeflater() {
        // Negative window bits give raw deflate without header or trailer, so EncodePng can join
        // the bands and write both itself.
        ready_ = deflateInit2(&z_, kPngDeflateLevel, Z_DEFLATED, -MAX_WBITS, 8,
                              Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~BandDeflater() {
        if (ready_) deflateEnd(&z_);
    }
    BandDeflater(const BandDeflater&) = delete;
    BandDeflater& operator=(const BandDeflater&) = delete;

    void Deflate(const QImage& rgb, int firstRow, int rows, bool last, Band& band) {
        // The reset drops the previous band's history, so the output does not depend on which
        // bands this thread had before.
        if (!ready_ || deflateReset(&z_) != Z_OK) return;
        const int w = rgb.width();
        raw_.resize(std::size_t(rows) * (std::size_t(w) * 3 + 1));
        Bytef* to = raw_.data();
        for (int y = firstRow; y < firstRow + rows; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
            *to++ = 0;
            for (int x = 0; x < w; ++x) {
                *to++ = Bytef(qRed(row[x]));
                *to++ = Bytef(qGreen(row[x]));
                *to++ = Bytef(qBlue(row[x]));
            }
        }
        band.rawSize = uLong(raw_.size());
        band.adler = adler32_z(adler32(0, nullptr, 0), raw_.data(), raw_.size());
        // Sized from deflateBound so that one deflate call can take the whole band; it never
        // shrinks between bands.
        out_.resize(std::max<std::size_t>(out_.size(), deflateBound(&z_, band.rawSize) + 16));
        z_.next_in = raw_.data();
        z_.avail_in = uInt(raw_.size());
        z_.next_out = out_.data();
        z_.avail_out = uInt(out_.size());
        const int rc = deflate(&z_, last ? Z_FINISH : Z_SYNC_FLUSH);
        // Z_FINISH reports Z_STREAM_END only once all output is written; a sync flush reports
        // Z_OK, so the input must also be used up.
        band.ok = last ? rc == Z_STREAM_END : rc == Z_OK && z_.avail_in == 0;
        band.deflated.assign(out_.data(), out_.data() + (out_.size() - z_.avail_out));
    }

private:
    z_stream z_{};
    bool ready_ = false;
    std::vector<Bytef> raw_, out_;
};

} // namespace

bool EncodePng(const QImage& image, double dpi, QByteArray& out, int threads) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const int h = rgb.height();
    // Rounds up: 130 rows make 3 bands, the last of 2 rows. With no rows one band remains, to end
    // the stream.
    const int bandCount = std::max(1, (h + kPngBandRows - 1) / kPngBandRows);
    std::vector<Band> bands(std::size_t(bandCount), Band{});
    std::atomic<int> next{0};
    auto work = [&] {
        BandDeflater deflater;
        for (int b; (b = next.fetch_add(1)) < bandCount;) {
            const int first = b * kPngBandRows;
            deflater.Deflate(rgb, first, std::min(kPngBandRows, h - first), b == bandCount - 1,
                             bands[std::size_t(b)]);
        }
    };
    if (threads <= 0) threads = int(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0, which the clamp raises to 1.
    threads = std::clamp(threads, 1, std::min(kPngThreads, bandCount));
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();

    QByteArray idat;
    idat.append("\x78\x5e", 2); // deflate, 32 KiB window, a fast level
    uLong adler = adler32(0, nullptr, 0);
    for (const Band& band : bands) {
        if (!band.ok) return false;
        idat.append(reinterpret_cast<const char*>(band.deflated.data()),
                    qsizetype(band.deflated.size()));
        // Combining needs the uncompressed length of the later band, and the bands in row order.
        adler = adler32_combine(adler, band.adler, z_off_t(band.rawSize));
    }
    PutU32(idat, std::uint32_t(adler));

    out.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header;
    PutU32(header, std::uint32_t(rgb.width()));
    PutU32(header, std::uint32_t(h));
    header.append("\x08\x02\x00\x00\x00",
                  5); // 8 bits, RGB, deflate, no filter method, no interlace
    PutChunk(out, "IHDR", header);
    // The resolution it was drawn at, so viewers and documents show it at its real size.
    QByteArray phys;
    // Dots per metre: 300 dpi gives 11811.
    const auto dpm = std::uint32_t(std::lround(dpi / 0.0254));
    PutU32(phys, dpm);
    PutU32(phys, dpm);
    phys.append('\x01'); // per metre
    PutChunk(out, "pHYs", phys);
    PutChunk(out, "IDAT", idat);
    PutChunk(out, "IEND", QByteArray());
    return true;
}

} // namespace plova
