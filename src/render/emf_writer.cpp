#include "render/emf_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "layout/page.h"
#include "render/emf_records.h"

namespace plova::emf {

namespace {

void Put32At(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void Append16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Append16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Append16(out, static_cast<std::uint16_t>(v >> 16));
}

void AppendRect(std::vector<std::uint8_t>& out, const RectL& r) {
    for (std::int32_t v : {r.left, r.top, r.right, r.bottom})
        Append32(out, static_cast<std::uint32_t>(v));
}

bool Fits16(const DevicePoint& p) {
    constexpr auto lo = std::numeric_limits<std::int16_t>::min();
    constexpr auto hi = std::numeric_limits<std::int16_t>::max();
    return p.x >= lo && p.x <= hi && p.y >= lo && p.y <= hi;
}

RectL Join(const RectL& a, const RectL& b) {
    if (a.right < a.left) return b;
    if (b.right < b.left) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

EmfWriter::EmfWriter(SizeL devicePixels, SizeL deviceMicrometres)
    : devicePixels_(devicePixels), deviceMicrometres_(deviceMicrometres), body_(kHeaderBytes) {}

// A record starts with its type and its size in bytes (filled in by End, a multiple of 4).
std::size_t EmfWriter::Begin(std::uint32_t type) {
    const std::size_t start = body_.size();
    Append32(body_, type);
    Append32(body_, 0);
    return start;
}

void EmfWriter::End(std::size_t start) {
    while (body_.size() % 4) body_.push_back(0);
    Put32At(body_, start + 4, static_cast<std::uint32_t>(body_.size() - start));
    ++records_;
}

void EmfWriter::Put32(std::uint32_t v) {
    Append32(body_, v);
}

// COLORREF: red, green, blue, then a zero byte.
void EmfWriter::PutColour(Rgb c) {
    body_.insert(body_.end(), {c.r, c.g, c.b, 0});
}

void EmfWriter::PutRect(const RectL& r) {
    AppendRect(body_, r);
}

void EmfWriter::UseHandle(std::uint32_t handle) {
    handles_ = std::max(handles_, handle + 1);
}

DevicePoint EmfWriter::ToDevice(std::int32_t x, std::int32_t y) const {
    return {RoundHalfEven(double(x - winOrgX_) * viewExtX_ / winExtX_ + viewOrgX_),
            RoundHalfEven(double(y - winOrgY_) * viewExtY_ / winExtY_ + viewOrgY_)};
}

RectL EmfWriter::Ink(const DevicePoint* pts, std::size_t count) const {
    RectL r;
    for (std::size_t i = 0; i < count; ++i) {
        const DevicePoint d = ToDevice(pts[i].x, pts[i].y);
        r = Join(r, RectL{d.x, d.y, d.x, d.y});
    }
    return r;
}

void EmfWriter::PointRecord(std::uint32_t type, std::int32_t x, std::int32_t y) {
    const auto r = Begin(type);
    PutS32(x);
    PutS32(y);
    End(r);
}

void EmfWriter::ValueRecord(std::uint32_t type, std::uint32_t value) {
    const auto r = Begin(type);
    Put32(value);
    End(r);
}

void EmfWriter::HandleRecord(std::uint32_t type, std::uint32_t handle) {
    ValueRecord(type, handle);
}

void EmfWriter::SetMapMode(std::uint32_t mode) {
    ValueRecord(kSetMapMode, mode);
}

void EmfWriter::SetWindowOrgEx(std::int32_t x, std::int32_t y) {
    winOrgX_ = x;
    winOrgY_ = y;
    PointRecord(kSetWindowOrgEx, x, y);
}

void EmfWriter::SetWindowExtEx(std::int32_t x, std::int32_t y) {
    winExtX_ = x ? x : 1;
    winExtY_ = y ? y : 1;
    PointRecord(kSetWindowExtEx, x, y);
}

void EmfWriter::SetViewportOrgEx(std::int32_t x, std::int32_t y) {
    viewOrgX_ = x;
    viewOrgY_ = y;
    PointRecord(kSetViewportOrgEx, x, y);
}

void EmfWriter::SetViewportExtEx(std::int32_t x, std::int32_t y) {
    viewExtX_ = x;
    viewExtY_ = y;
    PointRecord(kSetViewportExtEx, x, y);
}

void EmfWriter::SetBkMode(std::uint32_t mode) {
    ValueRecord(kSetBkMode, mode);
}

void EmfWriter::SetTextAlign(std::uint32_t align) {
    ValueRecord(kSetTextAlign, align);
}

void EmfWriter::SetTextColor(Rgb colour) {
    const auto r = Begin(kSetTextColor);
    PutColour(colour);
    End(r);
}

// LOGPEN: style, the width as a point whose y is unused, the colour.
void EmfWriter::CreatePen(std::uint32_t handle, std::uint32_t style, std::int32_t width,
                          Rgb colour) {
    UseHandle(handle);
    const auto r = Begin(kCreatePen);
    Put32(handle);
    Put32(style);
    PutS32(width);
    PutS32(0);
    PutColour(colour);
    End(r);
}

void EmfWriter::CreateBrushIndirect(std::uint32_t handle, std::uint32_t style, Rgb colour,
                                    std::uint32_t hatch) {
    UseHandle(handle);
    const auto r = Begin(kCreateBrushIndirect);
    Put32(handle);
    Put32(style);
    PutColour(colour);
    Put32(hatch);
    End(r);
}

// A bare LOGFONTW (92 bytes), which readers take when the record is no longer.
void EmfWriter::ExtCreateFontIndirectW(std::uint32_t handle, const FontRecord& f) {
    UseHandle(handle);
    const auto r = Begin(kExtCreateFontIndirectW);
    Put32(handle);
    for (std::int32_t v : {f.height, f.width, f.escapement, f.orientation, f.weight}) PutS32(v);
    body_.insert(body_.end(), {f.italic, f.underline, f.strikeOut, f.charset, f.outPrecision,
                               f.clipPrecision, f.quality, f.pitchAndFamily});
    // The face name ends in a NUL inside the field's 32 units; a surrogate pair is not split.
    std::u16string face = f.face.substr(0, f.face.find(u'\0'));
    if (face.size() > kFaceNameUnits - 1) {
        face.resize(kFaceNameUnits - 1);
        if (face.back() >= 0xD800 && face.back() <= 0xDBFF) face.pop_back();
    }
    face.resize(kFaceNameUnits, u'\0');
    for (char16_t c : face) Append16(body_, c);
    End(r);
}

void EmfWriter::SelectObject(std::uint32_t handle) {
    HandleRecord(kSelectObject, handle);
}

void EmfWriter::DeleteObject(std::uint32_t handle) {
    HandleRecord(kDeleteObject, handle);
}

void EmfWriter::MoveToEx(std::int32_t x, std::int32_t y) {
    PointRecord(kMoveToEx, x, y);
}

void EmfWriter::LineTo(std::int32_t x, std::int32_t y) {
    PointRecord(kLineTo, x, y);
}

// Bounds, count, points.
void EmfWriter::PolyRecord(std::uint32_t type16, std::uint32_t type32, const DevicePoint* pts,
                           std::uint32_t count) {
    const bool small = std::all_of(pts, pts + count, Fits16);
    const auto r = Begin(small ? type16 : type32);
    PutRect(Ink(pts, count));
    Put32(count);
    std::size_t at = body_.size();
    body_.resize(at + count * (small ? 4u : 8u));
    for (std::uint32_t i = 0; i < count; ++i) {
        if (small) {
            const auto x = static_cast<std::uint16_t>(pts[i].x);
            const auto y = static_cast<std::uint16_t>(pts[i].y);
            Put32At(body_, at, std::uint32_t{x} | std::uint32_t{y} << 16);
            at += 4;
        } else {
            Put32At(body_, at, static_cast<std::uint32_t>(pts[i].x));
            Put32At(body_, at + 4, static_cast<std::uint32_t>(pts[i].y));
            at += 8;
        }
    }
    End(r);
}

void EmfWriter::Polyline(const DevicePoint* pts, std::uint32_t count) {
    PolyRecord(kPolyline16, kPolyline, pts, count);
}

void EmfWriter::Polygon(const DevicePoint* pts, std::uint32_t count) {
    PolyRecord(kPolygon16, kPolygon, pts, count);
}

// The fixed part, then the string padded to 4 bytes. No spacing array: the reader lays the text
// out with its font, as it does the WMF's (an array of our screen's advances made LibreOffice
// space out the letters of its narrower font). Inkscape still refuses a text record shorter
// than four bytes a character, spacing array or not, so a long text's record is padded to that.
void EmfWriter::ExtTextOutW(std::int32_t x, std::int32_t y, const std::u16string& text,
                            std::int32_t run, std::int32_t across, std::int32_t escapement) {
    // The cell turned by the escapement: the run goes counter-clockwise from the x axis (y down).
    const double a = escapement * 3.14159265358979323846 / 1800.0;
    const double ux = std::cos(a), uy = -std::sin(a), vx = std::sin(a), vy = std::cos(a);
    DevicePoint corners[4];
    for (int k = 0; k < 4; ++k) {
        const double along = (k & 1) ? run : 0, down = (k & 2) ? across : 0;
        corners[k] = {RoundHalfEven(x + along * ux + down * vx),
                      RoundHalfEven(y + along * uy + down * vy)};
    }
    const RectL box = Ink(corners, 4);
    // Hundredths of a millimetre per device unit.
    const auto scale = [this](std::int32_t um, std::int32_t px, std::int32_t view,
                              std::int32_t win) {
        return px ? float(double(um) / px / 10.0 * view / win) : 0.0f;
    };
    const auto r = Begin(kExtTextOutW);
    PutRect(box);
    Put32(kCompatible);
    for (float s : {scale(deviceMicrometres_.cx, devicePixels_.cx, viewExtX_, winExtX_),
                    scale(deviceMicrometres_.cy, devicePixels_.cy, viewExtY_, winExtY_)}) {
        std::uint32_t bits;
        std::memcpy(&bits, &s, sizeof bits);
        Put32(bits);
    }
    PutS32(x);
    PutS32(y);
    Put32(static_cast<std::uint32_t>(text.size()));
    Put32(kTextRecordBytes); // the string follows the fixed part
    Put32(0);                // options: neither clipped nor opaque
    PutRect(RectL{});        // no clipping or opaque rectangle
    Put32(0);                // no spacing array
    for (char16_t c : text) Append16(body_, c);
    if (body_.size() - r < 4 * text.size()) body_.resize(r + 4 * text.size());
    End(r);
}

std::vector<std::uint8_t> EmfWriter::Finish() {
    // The end-of-file record: no palette entries, their offset just after the counts, and the
    // record's own size again at its end.
    for (std::uint32_t v : {std::uint32_t{kEof}, kEofBytes, 0u, 16u, kEofBytes}) Append32(body_, v);
    const std::size_t size = body_.size();
    std::vector<std::uint8_t> out;
    out.reserve(kHeaderBytes);
    // The picture: the viewport, in device units and in hundredths of a millimetre.
    const RectL picture{viewOrgX_, viewOrgY_, viewOrgX_ + viewExtX_ - 1, viewOrgY_ + viewExtY_ - 1};
    const auto hundredths = [](std::int32_t v, std::int32_t um, std::int32_t px) {
        return px ? RoundHalfEven(double(v) * um / px / 10.0) : 0;
    };
    const std::int32_t umX = deviceMicrometres_.cx, umY = deviceMicrometres_.cy;
    const std::int32_t pxX = devicePixels_.cx, pxY = devicePixels_.cy;
    const RectL frame{hundredths(viewOrgX_, umX, pxX), hundredths(viewOrgY_, umY, pxY),
                      hundredths(viewOrgX_ + viewExtX_, umX, pxX) - 1,
                      hundredths(viewOrgY_ + viewExtY_, umY, pxY) - 1};
    Append32(out, kHeader);
    Append32(out, kHeaderBytes);
    AppendRect(out, picture);
    AppendRect(out, frame);
    Append32(out, kSignature);
    Append32(out, kVersion);
    Append32(out, static_cast<std::uint32_t>(size));
    Append32(out, records_ + 2); // the header and the end-of-file record too
    Append16(out, static_cast<std::uint16_t>(handles_));
    Append16(out, 0);
    Append32(out, 0); // no description
    Append32(out, 0);
    Append32(out, 0); // no palette
    Append32(out, static_cast<std::uint32_t>(pxX));
    Append32(out, static_cast<std::uint32_t>(pxY));
    Append32(out, static_cast<std::uint32_t>(RoundHalfEven(umX / 1000.0)));
    Append32(out, static_cast<std::uint32_t>(RoundHalfEven(umY / 1000.0)));
    Append32(out, 0); // no pixel format
    Append32(out, 0);
    Append32(out, 0); // not OpenGL
    Append32(out, static_cast<std::uint32_t>(umX));
    Append32(out, static_cast<std::uint32_t>(umY));
    std::copy(out.begin(), out.end(), body_.begin());
    return std::move(body_);
}

} // namespace plova::emf
