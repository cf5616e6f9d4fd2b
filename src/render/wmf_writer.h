#pragma once
// Our Windows metafile writer: one emitter per record type, each record's size filled in after
// the record is written, and a bounded object table handing out the lowest free slot, as readers
// of the format expect. Coordinates are logical units; the format holds them in 16 bits, so values
// beyond that range are clamped to its ends rather than wrapped round.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "render/draw_surface.h"
#include "render/object_table.h"

namespace plova::wmf {

// The fields of a font creation record. `face` is already in CP932 bytes.
struct FontRecord {
    std::int16_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charset = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::string face;
};

// The longest prefix of a CP932 text that fits `maxBytes` without splitting a double-byte
// character.
std::string_view Cp932Prefix(std::string_view cp932, std::size_t maxBytes);

class WmfWriter {
public:
    // Object indexes are 16-bit; a recording that runs out of slots gets no more objects.
    static constexpr std::size_t kMaxObjects = 0xFFFF;

    void SetWindowOrg(std::int32_t x, std::int32_t y);
    void SetWindowExt(std::int32_t x, std::int32_t y);
    void SetBkMode(std::uint16_t mode);
    void SetTextColor(Rgb colour);

    // Creation records return the object's slot, or nullopt (and write nothing) when the table is
    // full.
    std::optional<std::uint16_t> CreatePenIndirect(std::uint16_t style, std::int32_t width,
                                                   Rgb colour);
    std::optional<std::uint16_t> CreateBrushIndirect(std::uint16_t style, Rgb colour,
                                                     std::uint16_t hatch = 0);
    std::optional<std::uint16_t> CreateFontIndirect(const FontRecord& font);
    void SelectObject(std::uint16_t slot);
    // Frees the slot for the next creation.
    void DeleteObject(std::uint16_t slot);

    void MoveTo(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    // More points than one record holds: several records, each going on from the last point of
    // the one before, so the line is unbroken.
    void Polyline(const DevicePoint* pts, std::int32_t count);
    // A polygon cannot be split without changing its shape; beyond one record's points it is cut.
    void Polygon(const DevicePoint* pts, std::int32_t count);
    // `cp932` is the text's bytes; a text longer than the record's length field is cut.
    void TextOut(std::int32_t x, std::int32_t y, std::string_view cp932);

    WmfWriter();
    // Room for about `bytes` of records, and for a placeable header before them, so a page's
    // tens of megabytes are neither grown step by step nor copied to be finished.
    void Reserve(std::size_t bytes);
    // The whole metafile: header, the records, and the end-of-file record. The records are
    // handed over, not copied: the writer is spent.
    std::vector<std::uint8_t> Finish();
    // The largest object table the records need (the header's object count).
    std::uint16_t ObjectTableSize() const { return static_cast<std::uint16_t>(objects_.Size()); }

private:
    std::size_t Begin(std::uint16_t function);
    // A record of one point, y before x (the window origin and extent, MoveTo, LineTo).
    void PointRecord(std::uint16_t function, std::int32_t x, std::int32_t y);
    void End(std::size_t start);
    void Put16(std::uint16_t v);
    void PutS16(std::int32_t v); // clamped to the 16-bit range
    void PutColour(Rgb c);
    void PutBytesPadded(std::string_view bytes);
    void PutPoints(const DevicePoint* pts, std::int32_t count);
    std::optional<std::uint16_t> TakeSlot();

    std::vector<std::uint8_t> body_;
    std::uint32_t maxRecordWords_ = 3; // the end-of-file record
    ObjectTable objects_{kMaxObjects};
};

// The 22-byte header of a placeable metafile for a window (logical units of twips).
std::vector<std::uint8_t> PlaceableHeader(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom);

} // namespace plova::wmf
