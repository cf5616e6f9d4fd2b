#pragma once
// Our enhanced metafile writer, read like the WMF writer: one emitter per record type, each
// record's size filled in after the record is written, the header written last with the
// picture's bounds, frame, record count, handle count and size. Objects go into the handles the
// caller names (1 and up; 0 is the metafile itself).
//
// Device units: logical units mapped by the window and the viewport. The picture is the
// viewport: the header's bounds are it in device units, its frame in hundredths of a millimetre
// on the reference device. (Readers place the picture by its bounds: bounds of the ink alone
// moved the drawing to the corner of the page in one of them.) Each drawing record's bounds are
// its own ink.

#include <cstdint>
#include <string>
#include <vector>

#include "render/draw_surface.h"

namespace plova::emf {

struct RectL {
    std::int32_t left = 0, top = 0, right = -1, bottom = -1; // inclusive; right < left is empty
    friend bool operator==(const RectL&, const RectL&) = default;
};

struct SizeL {
    std::int32_t cx = 0, cy = 0;
};

// The fields of a LOGFONTW.
struct FontRecord {
    std::int32_t height = 0, width = 0, escapement = 0, orientation = 0, weight = 0;
    std::uint8_t italic = 0, underline = 0, strikeOut = 0, charset = 0;
    std::uint8_t outPrecision = 0, clipPrecision = 0, quality = 0, pitchAndFamily = 0;
    std::u16string face;
};

class EmfWriter {
public:
    // The reference device: its size in pixels and in micrometres.
    EmfWriter(SizeL devicePixels, SizeL deviceMicrometres);

    void SetMapMode(std::uint32_t mode);
    void SetWindowOrgEx(std::int32_t x, std::int32_t y);
    void SetWindowExtEx(std::int32_t x, std::int32_t y);
    void SetViewportOrgEx(std::int32_t x, std::int32_t y);
    void SetViewportExtEx(std::int32_t x, std::int32_t y);
    void SetBkMode(std::uint32_t mode);
    void SetTextAlign(std::uint32_t align);
    void SetTextColor(Rgb colour);

    void CreatePen(std::uint32_t handle, std::uint32_t style, std::int32_t width, Rgb colour);
    void CreateBrushIndirect(std::uint32_t handle, std::uint32_t style, Rgb colour,
                             std::uint32_t hatch = 0);
    void ExtCreateFontIndirectW(std::uint32_t handle, const FontRecord& font);
    void SelectObject(std::uint32_t handle);
    void DeleteObject(std::uint32_t handle);

    void MoveToEx(std::int32_t x, std::int32_t y);
    void LineTo(std::int32_t x, std::int32_t y);
    // One record of 16-bit points when every point fits in 16 bits, else of 32-bit points.
    void Polyline(const DevicePoint* pts, std::uint32_t count);
    void Polygon(const DevicePoint* pts, std::uint32_t count);
    // A text whose cell's top-left corner is at (x, y). `run` and `across` are the text's extent
    // along and across its direction (logical units), `escapement` its angle in tenths of a
    // degree: they give the record's bounds.
    void ExtTextOutW(std::int32_t x, std::int32_t y, const std::u16string& text, std::int32_t run,
                     std::int32_t across, std::int32_t escapement);

    // Room for about `bytes` of records, so a page's tens of megabytes are not grown step by step.
    void Reserve(std::size_t bytes) { body_.reserve(body_.size() + bytes + 64); }
    // The whole metafile: header, the records, and the end-of-file record. The records are
    // handed over, not copied (a page's metafile is tens of megabytes): the writer is spent.
    std::vector<std::uint8_t> Finish();

private:
    std::size_t Begin(std::uint32_t type);
    void End(std::size_t start);
    void PointRecord(std::uint32_t type, std::int32_t x, std::int32_t y);
    void ValueRecord(std::uint32_t type, std::uint32_t value);
    void HandleRecord(std::uint32_t type, std::uint32_t handle);
    void PolyRecord(std::uint32_t type16, std::uint32_t type32, const DevicePoint* pts,
                    std::uint32_t count);
    void Put32(std::uint32_t v);
    void PutS32(std::int32_t v) { Put32(static_cast<std::uint32_t>(v)); }
    void PutColour(Rgb c);
    void PutRect(const RectL& r);
    void UseHandle(std::uint32_t handle);
    // Device units of a logical point.
    DevicePoint ToDevice(std::int32_t x, std::int32_t y) const;
    // The device rectangle around logical points.
    RectL Ink(const DevicePoint* pts, std::size_t count) const;

    SizeL devicePixels_, deviceMicrometres_;
    std::vector<std::uint8_t> body_; // room for the header, then the records
    std::uint32_t records_ = 0;
    std::uint32_t handles_ = 1; // handle 0 is the metafile
    std::int32_t winOrgX_ = 0, winOrgY_ = 0, winExtX_ = 1, winExtY_ = 1;
    std::int32_t viewOrgX_ = 0, viewOrgY_ = 0, viewExtX_ = 1, viewExtY_ = 1;
};

} // namespace plova::emf
