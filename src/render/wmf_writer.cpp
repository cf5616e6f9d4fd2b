/*
 * Builds a metafile as one growing byte vector that opens with 18 blank bytes kept for the header.
 * Record methods append between Begin, which leaves a zero size, and End, which patches in the
 * real one and tracks the largest record. Creation methods first take a slot from the object
 * table, and later records refer to the object by that slot. Finish comes last: it adds the
 * end-of-file record and writes the header over the blank bytes, since the totals are known only
 * then. Values are little-endian and sizes count 16-bit words, so each record must have an even
 * number of bytes.
 */
#include "render/wmf_writer.h"

#include <algorithm>

#include "render/wmf_records.h"

namespace plova::wmf {

namespace {

// Overwrites two bytes that must already exist; the vector is not grown here.
void Put16At(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
    out[at] = static_cast<std::uint8_t>(v & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Append16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Append32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Append16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Append16(out, static_cast<std::uint16_t>(v >> 16));
}

// The gap between the two ranges, 0xA0 to 0xDF, includes the half-width katakana, which are single
// bytes.
bool IsLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace

std::string_view Cp932Prefix(std::string_view s, std::size_t maxBytes) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = IsLeadByte(static_cast<unsigned char>(s[i])) ? 2 : 1;
        // Stops before a character that would cross the limit, and also before a lone lead byte at
        // the end of the text. Two double-byte characters with maxBytes 3 give 2 bytes.
        if (i + n > maxBytes || i + n > s.size()) break;
        i += n;
    }
    return s.substr(0, i);
}

// A record starts with its size in words (32 bits, filled in by End) and its function.
std::size_t WmfWriter::Begin(std::uint16_t function) {
    const std::size_t start = body_.size();
    Append32(body_, 0);
    Append16(body_, function);
    return start;
}

// The size covers the size and function fields too: a SetBkMode record is 4 + 2 + 2 bytes, so 4
// words.
void WmfWriter::End(std::size_t start) {
    const auto words = static_cast<std::uint32_t>((body_.size() - start) / 2);
    Put16At(body_, start, static_cast<std::uint16_t>(words & 0xFFFF));
    Put16At(body_, start + 2, static_cast<std::uint16_t>(words >> 16));
    maxRecordWords_ = std::max(maxRecordWords_, words);
}

void WmfWriter::Put16(std::uint16_t v) {
    Append16(body_, v);
}
void WmfWriter::PutS16(std::int32_t v) {
    Append16(body_, static_cast<std::uint16_t>(Clamp16(v)));
}

// COLORREF: red, green, blue, then a zero byte.
void WmfWriter::PutColour(Rgb c) {
    body_.insert(body_.end(), {c.r, c.g, c.b, 0});
}

// The zero byte after an odd length keeps the record a whole number of words, which End's division
// by 2 relies on.
void WmfWriter::PutBytesPadded(std::string_view bytes) {
    body_.insert(body_.end(), bytes.begin(), bytes.end());
    if (bytes.size() % 2) body_.push_back(0);
}

// Grows the body once and fills it in place, 4 bytes a point, x before y, unlike PointRecord. The
// count must be from 0 to 32767; both callers see to that.
void WmfWriter::PutPoints(const DevicePoint* pts, std::int32_t count) {
    Put16(static_cast<std::uint16_t>(count));
    std::size_t at = body_.size();
    body_.resize(at + 4 * static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i, at += 4) {
        Put16At(body_, at, static_cast<std::uint16_t>(Clamp16(pts[i].x)));
        Put16At(body_, at + 2, static_cast<std::uint16_t>(Clamp16(pts[i].y)));
    }
}

// The window and point records hold y before x.
void WmfWriter::PointRecord(std::uint16_t function, std::int32_t x, std::int32_t y) {
    const auto r = Begin(function);
    PutS16(y);
    PutS16(x);
    End(r);
}

void WmfWriter::SetWindowOrg(std::int32_t x, std::int32_t y) {
    PointRecord(kSetWindowOrg, x, y);
}

void WmfWriter::SetWindowExt(std::int32_t x, std::int32_t y) {
    PointRecord(kSetWindowExt, x, y);
}

void WmfWriter::SetBkMode(std::uint16_t mode) {
    const auto r = Begin(kSetBkMode);
    Put16(mode);
    End(r);
}

void WmfWriter::SetTextColor(Rgb colour) {
    const auto r = Begin(kSetTextColor);
    PutColour(colour);
    End(r);
}

std::optional<std::uint16_t> WmfWriter::TakeSlot() {
    const auto slot = objects_.Take();
    if (!slot) return std::nullopt;
    return static_cast<std::uint16_t>(*slot);
}

std::optional<std::uint16_t> WmfWriter::CreatePenIndirect(std::uint16_t style, std::int32_t width,
                                                          Rgb colour) {
    // The slot is taken before Begin, so a full table leaves no half-written record in the body.
    auto slot = TakeSlot();
    if (!slot) return slot;
    const auto r = Begin(kCreatePenIndirect);
    Put16(style);
    PutS16(width); // the width is a point: x is the width, y is unused
    PutS16(0);
    PutColour(colour);
    End(r);
    return slot;
}

std::optional<std::uint16_t> WmfWriter::CreateBrushIndirect(std::uint16_t style, Rgb colour,
                                                            std::uint16_t hatch) {
    auto slot = TakeSlot();
    if (!slot) return slot;
    const auto r = Begin(kCreateBrushIndirect);
    Put16(style);
    PutColour(colour);
    Put16(hatch);
    End(r);
    return slot;
}

std::optional<std::uint16_t> WmfWriter::CreateFontIndirect(const FontRecord& f) {
    auto slot = TakeSlot();
    if (!slot) return slot;
    const auto r = Begin(kCreateFontIndirect);
    for (std::int16_t v : {f.height, f.width, f.escapement, f.orientation, f.weight})
        Put16(static_cast<std::uint16_t>(v));
    body_.insert(body_.end(), {f.italic, f.underline, f.strikeOut, f.charset, f.outPrecision,
                               f.clipPrecision, f.quality, f.pitchAndFamily});
    // The face name ends in a NUL inside the field's 32 bytes.
    std::string face(Cp932Prefix(f.face.substr(0, f.face.find('\0')), kFaceNameBytes - 1));
    // At most 31 bytes of name plus this NUL fill the 32-byte field. A 4-byte name becomes 5 bytes
    // here and 6 once padded.
    face.push_back('\0');
    PutBytesPadded(face);
    End(r);
    return slot;
}

void WmfWriter::SelectObject(std::uint16_t slot) {
    const auto r = Begin(kSelectObject);
    Put16(slot);
    End(r);
}

void WmfWriter::DeleteObject(std::uint16_t slot) {
    const auto r = Begin(kDeleteObject);
    Put16(slot);
    End(r);
    // The slot may be handed out again from here on; the delete record already stands in the body
    // ahead of whatever creation reuses it.
    objects_.Free(slot);
}

void WmfWriter::MoveTo(std::int32_t x, std::int32_t y) {
    PointRecord(kMoveTo, x, y);
}

void WmfWriter::LineTo(std::int32_t x, std::int32_t y) {
    PointRecord(kLineTo, x, y);
}

void WmfWriter::Polyline(const DevicePoint* pts, std::int32_t count) {
    std::int32_t first = 0;
    // A lone point draws no line, so fewer than two write nothing. With 40000 points the first
    // record takes 0 to 32766, the second starts again at 32766 with the remaining 7234, and then
    // one point is left and the loop ends.
    while (count - first >= 2) {
        const std::int32_t n = std::min(count - first, kMaxPointsPerRecord);
        const auto r = Begin(kPolyline);
        PutPoints(pts + first, n);
        End(r);
        first += n - 1;
    }
}

void WmfWriter::Polygon(const DevicePoint* pts, std::int32_t count) {
    if (count < 1) return;
    const auto r = Begin(kPolygon);
    PutPoints(pts, std::min(count, kMaxPointsPerRecord));
    End(r);
}

void WmfWriter::TextOut(std::int32_t x, std::int32_t y, std::string_view cp932) {
    // The limit is the largest even length a signed 16-bit count can hold.
    const std::string_view text = Cp932Prefix(cp932, 32766);
    const auto r = Begin(kTextOut);
    // The count is the text's own length, without the padding byte: 3 bytes of text are counted as
    // 3 and stored as 4.
    Put16(static_cast<std::uint16_t>(text.size()));
    PutBytesPadded(text);
    PutS16(y);
    PutS16(x);
    End(r);
}

WmfWriter::WmfWriter() : body_(2 * kHeaderWords) {}

void WmfWriter::Reserve(std::size_t bytes) {
    body_.reserve(kPlaceableHeaderBytes + 2 * kHeaderWords + bytes + 6);
}

std::vector<std::uint8_t> WmfWriter::Finish() {
    // This record bypasses Begin and End; its 3 words are already the starting value of
    // maxRecordWords_.
    Append32(body_, 3);
    Append16(body_, kEof);
    std::vector<std::uint8_t> head;
    Append16(head, kMemoryMetafile);
    Append16(head, kHeaderWords);
    Append16(head, kVersion300);
    // The total takes in the header and the end-of-file record, but not a placeable header, which
    // is built separately.
    Append32(head, static_cast<std::uint32_t>(body_.size() / 2));
    Append16(head, ObjectTableSize());
    Append32(head, maxRecordWords_);
    Append16(head, 0); // no parameters
    std::copy(head.begin(), head.end(), body_.begin());
    // A member is not moved from implicitly on return; without std::move the whole body would be
    // copied.
    return std::move(body_);
}

std::vector<std::uint8_t> PlaceableHeader(std::int32_t left, std::int32_t top, std::int32_t right,
                                          std::int32_t bottom) {
    std::vector<std::uint8_t> h;
    Append32(h, kPlaceableKey);
    Append16(h, 0); // handle, unused in a file
    for (std::int32_t v : {left, top, right, bottom})
        Append16(h, static_cast<std::uint16_t>(Clamp16(v)));
    Append16(h, kTwipsPerInch);
    Append32(h, 0);
    // The checksum is the XOR of the ten words before it.
    std::uint16_t sum = 0;
    // Exactly 20 bytes stand in h at this point, and the checksum is appended after the loop so
    // that it does not count itself.
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(h[i] | (h[i + 1] << 8));
    Append16(h, sum);
    return h;
}

} // namespace plova::wmf
