#pragma once
// The metafile drawing: what one metafile recording holds, in logical units (twips), apart from
// any file format, so that the WMF and the EMF are two encodings of the same drawing. Objects
// take slots of one table for both formats (an EMF handle is the slot plus one: its handle 0 is
// the metafile itself). Circles are kept as circles until they are encoded: a page may hold
// hundreds of thousands of them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "layout/page.h"
#include "render/draw_surface.h"
#include "render/object_table.h"

namespace plova {

// A font creation. `face` is UTF-8; each encoder writes it in its own form.
struct MetaFont {
    std::int16_t height = 0, width = 0, escapement = 0, weight = 0;
    std::uint8_t charset = 0;
    std::string face;
};

// A text at (x, y), the top-left corner of its cell. `width` and `height` are the box it takes
// along and across its run (device units), turned by the font's escapement: the EMF gives them
// as the text record's bounds.
struct MetaText {
    std::int32_t x = 0, y = 0;
    std::int32_t width = 0, height = 0, escapement = 0;
    std::string text; // UTF-8
};

struct MetaCircleShape {
    double cx = 0, cy = 0, r = 0; // device units
};

enum class MetaOp : std::uint8_t {
    WindowOrg,
    WindowExt,
    BkMode,
    TextColor,
    CreatePen,
    CreateBrush,
    CreateFont,
    Select,
    Delete,
    MoveTo,
    LineTo,
    Polyline,
    Polygon,
    Circle,
    Text,
};

struct MetaRecord {
    MetaOp op = MetaOp::MoveTo;
    std::uint16_t style = 0;   // pen or brush style, background mode
    std::uint32_t slot = 0;    // the object created, selected or deleted
    std::int32_t x = 0, y = 0; // the point; a pen's width is x, a brush's hatch is x
    Rgb colour{};              // of a pen, a brush, the text
    std::uint32_t first = 0;   // the first point of a polyline or polygon; a circle's, text's
                               // or font's index
    std::uint32_t count = 0;   // the points of a polyline or polygon
};

class MetafileDrawing {
public:
    // What both formats' tables hold: the EMF's 16-bit handle count also counts its handle 0.
    static constexpr std::size_t kMaxObjects = 0xFFFE;

    void SetWindowOrg(std::int32_t x, std::int32_t y);
    void SetWindowExt(std::int32_t x, std::int32_t y);
    void SetBkMode(std::uint16_t mode);
    void SetTextColor(Rgb colour);
    // Creations return the object's slot, or nullopt (and record nothing) when the table is full.
    std::optional<std::uint32_t> CreatePen(std::uint16_t style, std::int32_t width, Rgb colour);
    std::optional<std::uint32_t> CreateBrush(std::uint16_t style, Rgb colour,
                                             std::uint16_t hatch = 0);
    std::optional<std::uint32_t> CreateFont(MetaFont font);
    void Select(std::uint32_t slot);
    void Delete(std::uint32_t slot);
    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    void Polyline(const DevicePoint* pts, std::int32_t count);
    void Polygon(const DevicePoint* pts, std::int32_t count);
    void Circle(double cx, double cy, double r);
    void Text(MetaText text);
    // From here on lines, polylines, polygons and circles are dropped: enough to ask which texts
    // the WMF cannot hold, without the memory of a whole page's points.
    void KeepTextsOnly() { textsOnly_ = true; }

    const std::vector<MetaRecord>& records() const { return records_; }
    const DevicePoint* Points(const MetaRecord& r) const { return points_.data() + r.first; }
    const MetaCircleShape& CircleOf(const MetaRecord& r) const { return circles_[r.first]; }
    const MetaText& TextOf(const MetaRecord& r) const { return texts_[r.first]; }
    const MetaFont& FontOf(const MetaRecord& r) const { return fonts_[r.first]; }
    // The window the records set (the whole page until they set one).
    const MetaWindow& window() const { return window_; }
    std::size_t ObjectTableSize() const { return objects_.Size(); }

    // About how many bytes an encoding takes that spends `perRecord` on a record and its
    // header, `perPoint` a point and `perCircle` a circle (besides its record), for reserving.
    std::size_t EncodedSizeEstimate(std::size_t perRecord, std::size_t perPoint,
                                    std::size_t perCircle) const {
        std::size_t textBytes = 0;
        for (const MetaText& t : texts_) textBytes += 2 * t.text.size();
        return records_.size() * perRecord + points_.size() * perPoint +
               circles_.size() * perCircle + textBytes;
    }

    // The texts, each once in drawing order, with a character that the WMF's CP932 cannot hold
    // in any form (it shows as "?" there; the EMF holds it).
    std::vector<std::string> TextsTheWmfCannotHold() const;

private:
    MetaRecord& Add(MetaOp op);
    void AddPoints(MetaOp op, const DevicePoint* pts, std::int32_t count);

    std::vector<MetaRecord> records_;
    std::vector<DevicePoint> points_;
    std::vector<MetaCircleShape> circles_;
    std::vector<MetaText> texts_;
    std::vector<MetaFont> fonts_;
    MetaWindow window_;
    ObjectTable objects_{kMaxObjects};
    bool textsOnly_ = false;
};

// The 36 vertices of a circle as both metafiles draw it: vertex k at k x 10 degrees with pi
// taken as 3.1415, so the last falls just short of the first.
std::array<DevicePoint, 36> MetaCirclePoints(const MetaCircleShape& c);

// The drawing as a Windows metafile (without the placeable header): texts and face names in
// CP932.
std::vector<std::uint8_t> WmfBytes(const MetafileDrawing& drawing);
// The drawing as an enhanced metafile: texts and face names in UTF-16, the header's bounds and
// frame the recorded window (each drawing record's bounds its own ink).
std::vector<std::uint8_t> EmfBytes(const MetafileDrawing& drawing);

} // namespace plova
