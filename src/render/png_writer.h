#pragma once
// The screen picture (or a raster of the printer drawing) as a PNG file: 8-bit RGB, rows
// unfiltered, the resolution in pHYs. The rows are deflated in bands of kPngBandRows on as many
// threads as the machine has (up to kPngThreads), each band its own deflate block run ended on a
// byte boundary, the bands joined into the one zlib stream a PNG holds. A page is mostly flat
// white, which unfiltered rows at a low level compress as well as any filter would; on one
// thread the deflating was most of the PNG's time. The bytes do not depend on the thread count.

#include <QByteArray>
#include <QImage>

namespace plova {

inline constexpr int kPngBandRows = 64;
inline constexpr int kPngThreads = 8;
inline constexpr int kPngDeflateLevel = 3;

// Appends the PNG of `image` to `out`; false when zlib fails (out of memory). `threads` 0 takes
// the machine's count.
bool EncodePng(const QImage& image, double dpi, QByteArray& out, int threads = 0);

} // namespace plova
