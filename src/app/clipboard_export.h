#pragma once
// The pictures the copy commands put on the clipboard. The platform's programs look for a
// picture under different names, so the metafile copy offers the same area under each:
// the metafile itself under the name LibreOffice pastes as a vector graphic and the plain WMF
// type, the same drawing as an enhanced metafile (UTF-16 texts) likewise, the printer drawing as
// SVG and as PDF, and the screen picture as PNG.

#include <QByteArray>
#include <QImage>
#include <QMimeData>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/page.h"
#include "render/driver.h"

namespace plova {

inline constexpr char kMimeOfficeWmf[] =
    "application/x-openoffice-wmf;windows_formatname=\"Image WMF\"";
inline constexpr char kMimeWmf[] = "image/x-wmf";
inline constexpr char kMimeOfficeEmf[] =
    "application/x-openoffice-emf;windows_formatname=\"Image EMF\"";
inline constexpr char kMimeEmf[] = "image/x-emf";
inline constexpr char kMimeSvg[] = "image/svg+xml";
inline constexpr char kMimePdf[] = "application/pdf";
inline constexpr char kMimePng[] = "image/png";
// The MetaFile command's status (the button's tip) when texts hold characters the WMF cannot:
// this text, then the texts. Not a message box: the copy is made, and the EMF holds them.
inline constexpr char kWmfLostText[] = "WMF では「?」になる文字があります（EMF には入っています）:";
// The status for the texts (empty when there are none).
QString WmfLostStatus(const std::vector<std::string>& texts);
// Said when the clipboard cannot be had (another program keeps it).
inline constexpr char kClipboardFailedText[] =
    "クリップボードを使えません。図はコピーされませんでした。";
// The resolution of the SVG and PDF drawings of the area.
inline constexpr int kAreaDpi = 600;

// The size of a metafile picture as the clipboard hands it over: the recorded window's extent in
// hundredths of a millimetre.
struct MetaPictureSize {
    std::int32_t x = 0, y = 0;
};
MetaPictureSize MetaPictureExtent(const MetaWindow& window);

// The window a metafile copy records: the rectangle left on the page, or the whole page when
// there is none (BandEnd (0, 0)), whatever the last press point was.
MetaWindow CopyWindow(PointMm bandAnchor, PointMm bandEnd);

// The page picture's pixels under the window (clipped to the picture).
QRect AreaPixels(const MetaWindow& window, float screenTwipsPerPixelX, float screenTwipsPerPixelY,
                 const QSize& picture);

// The printer drawing of the slots for only the window's part of the page, as a one-page PDF or
// an SVG picture of the window's size. Drawn on a copy of `records` (the run's records as the
// metafile pass found them), so that every form of the copy shows the same page.
QByteArray AreaPdf(const PlovaState& records, const SlotSet& slotFiles, const MetaWindow& window,
                   float screenTwipsPerPixelX, float screenTwipsPerPixelY);
QByteArray AreaSvg(const PlovaState& records, const SlotSet& slotFiles, const MetaWindow& window,
                   float screenTwipsPerPixelX, float screenTwipsPerPixelY);

// The bitmap copy: the page picture as an image.
std::unique_ptr<QMimeData> BitmapMimeData(const QImage& page);
// The metafile copy under every name. `wmf` is the placeable metafile, `emf` the enhanced
// metafile of the same drawing, `area` the page picture's part without the selection outline.
std::unique_ptr<QMimeData> MetafileMimeData(const QByteArray& wmf, const QByteArray& emf,
                                            const QByteArray& svg, const QByteArray& pdf,
                                            const QImage& area);

// Hands data to the clipboard.
class ClipboardPort {
public:
    virtual ~ClipboardPort() = default;
    // False when the clipboard could not be had (the data is then dropped).
    virtual bool Put(std::unique_ptr<QMimeData> data) = 0;
};

// The metafile copy's hand-over: the placeable metafile and the other forms of the same area
// under every name (MetafileMimeData). False when the clipboard could not be had.
bool SetMetaFileData(ClipboardPort& clipboard, const QByteArray& wmf, const QByteArray& emf,
                     const QByteArray& svg, const QByteArray& pdf, const QImage& area);

// The system clipboard. On X11 the data lasts while this program runs (or a clipboard manager
// has taken a copy).
class SystemClipboard final : public ClipboardPort {
public:
    bool Put(std::unique_ptr<QMimeData> data) override;
};

} // namespace plova
