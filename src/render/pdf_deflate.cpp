#include "render/pdf_deflate.h"

#include <zlib.h>

#include <atomic>

namespace plova {
namespace {
std::atomic<int> fastScopes{0};
} // namespace

FastPdfDeflate::FastPdfDeflate() {
    fastScopes.fetch_add(1, std::memory_order_relaxed);
}
FastPdfDeflate::~FastPdfDeflate() {
    fastScopes.fetch_sub(1, std::memory_order_relaxed);
}

} // namespace plova

// zlib's own deflateInit_ is deflateInit2_ with the defaults below (memory level 8 is zlib's
// DEF_MEM_LEVEL); only the level may change.
extern "C" __attribute__((visibility("default"))) int
deflateInit_(z_streamp strm, int level, const char* version, int streamSize) {
    if (level == Z_DEFAULT_COMPRESSION && plova::fastScopes.load(std::memory_order_relaxed) > 0)
        level = plova::kPdfDeflateLevel;
    return deflateInit2_(strm, level, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY, version,
                         streamSize);
}
