#pragma once
// How hard Qt's PDF writer compresses. It deflates every stream at zlib's default level (6) and
// has no setting for it; on a page of polylines and markers that deflating is most of the PDF's
// time. Level 1 takes a third of the time for files about 1.7 times as large, still smaller
// than other plotting tools' PDFs, and decodes to the same page.
//
// While a FastPdfDeflate is alive, zlib's deflateInit() asked for the default level starts at
// kPdfDeflateLevel instead: plova defines deflateInit_ itself (the one entry zlib's deflateInit
// macro calls), and the dynamic linker gives the program's own definition to Qt. The choice is
// made per stream when it starts, so what else deflates in the meantime (an explicit level, or
// no scope alive) is untouched. A test reads the level back from the streams of a PDF we write,
// so a Qt that stops deflating this way shows up as a failure, not as a silently slow PDF.
//
// Why not another way: our own PDF writer would have to embed and subset the CJK fonts Qt
// embeds; re-deflating Qt's output afterwards costs more than it saves.

namespace plova {

inline constexpr int kPdfDeflateLevel = 1;

class FastPdfDeflate {
public:
    FastPdfDeflate();
    ~FastPdfDeflate();
    FastPdfDeflate(const FastPdfDeflate&) = delete;
    FastPdfDeflate& operator=(const FastPdfDeflate&) = delete;
};

} // namespace plova
