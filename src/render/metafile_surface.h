#pragma once
// The metafile: our own recorder of the metafile drawing, in twips (one logical unit per twip),
// written as a Windows metafile (texts in CP932 bytes) or as an enhanced metafile (texts in
// UTF-16). Every pen, brush and font is created, selected, deselected and deleted inside the
// routine that uses it. Text is measured with the screen's font on the virtual canvas
// (TextMeasurer).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/page.h"
#include "render/draw_surface.h"
#include "render/metafile_drawing.h"

namespace plova {

class MetafileSurface : public DrawSurface {
public:
    // Starts a recording with the window origin and extent of `window`; `scale` is the
    // metafile's scale set-up (MetaScale).
    MetafileSurface(const MetaWindow& window, const ScaleFactors& scale,
                    TextMeasurer& screenMeasurer);
    ~MetafileSurface() override;

    // Closes the recording: the metafile's bytes (header, records, EOF record). The stand-in
    // pen, brush and font made at the start stay selected to the end, as a metafile cannot select
    // its reader's defaults again. Calling it again gives the records so far.
    std::vector<std::uint8_t> Finish();
    // The same drawing as an enhanced metafile.
    std::vector<std::uint8_t> FinishEnhanced();
    const MetafileDrawing& drawing() const;
    // Hands the drawing over; the surface records nothing more after it.
    MetafileDrawing TakeDrawing();
    // Records no more lines and shapes (MetafileDrawing::KeepTextsOnly).
    void RecordTextsOnly();
    const MetaWindow& window() const;

    // Polygon of 36 vertices standing for a circle (device units), vertex k at k x 10 degrees.
    void MetaCircle(double cx, double cy, double r);

protected:
    void DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) override;
    void DoReleasePen() override;
    void DoSetFill(std::optional<Rgb> colour) override;
    void DoReleaseFill() override;
    void DoDrawLine(float x1, float y1, float x2, float y2) override;
    void DoDrawPolyline(const DevicePoint* pts, std::int32_t count) override;
    void DoDrawPolygon(const DevicePoint* pts, std::int32_t count) override;
    void DoDrawCircle(float cx, float cy, float r) override;
    void DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) override;
    void DoDrawFrame(float left, float top, float width, float height) override;
    void DoSelectTextFont(const TextFont& font) override;
    void DoReleaseTextFont() override;
    float DoTextWidth(std::string_view text) override;
    void DoDrawText(float x, float y, std::string_view text) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A placeable metafile file: the 22-byte header (1440 units per inch, bounding box = the recorded
// window) followed by the metafile's bytes, put in front of them where they are (WmfBytes leaves
// room for it).
std::vector<std::uint8_t> PlaceableMetafile(std::vector<std::uint8_t> wmf, const MetaWindow& w);
// A readable text dump of a metafile's records, one record a line (for golden tests and review).
std::string DumpMetafile(const std::vector<std::uint8_t>& wmf);

} // namespace plova
