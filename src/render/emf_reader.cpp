/*
 * Splits the bytes of an enhanced metafile into records, checks them against the header, and
 * returns them or the reason for refusing them. Record boundaries are checked first, since the
 * header's totals can only be compared once the walk is done. The Record accessors read
 * little-endian fields by offset and answer 0 or a shorter result past the end, so code that
 * decodes fields need not check lengths itself.
 */
#include "render/emf_reader.h"

#include <cstring>

#include "render/emf_records.h"

namespace plova::emf {

namespace {

// Has no bounds check: the caller must make sure that four bytes remain. The top byte is widened
// before its shift, since 0x80 or more shifted by 24 would not fit an int.
std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

std::nullopt_t Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

bool Creates(std::uint32_t type) {
    return type == kCreatePen || type == kCreateBrushIndirect || type == kExtCreateFontIndirectW;
}

// Stock objects carry the high bit and need no slot of the table.
constexpr std::uint32_t kStockObject = 0x80000000;

Header ReadHeader(const Record& r) {
    Header h;
    h.bounds = r.Rect(0);
    h.frame = r.Rect(16);
    h.signature = r.U32(32);
    h.version = r.U32(36);
    h.bytes = r.U32(40);
    h.records = r.U32(44);
    h.handles = r.U16(48);
    h.descriptionChars = r.U32(52);
    h.paletteEntries = r.U32(60);
    h.devicePixels = {r.S32(64), r.S32(68)};
    h.deviceMillimetres = {r.S32(72), r.S32(76)};
    // The micrometres end at 100 bytes of data, which means a 108-byte header; a shorter one
    // leaves the field at its default.
    if (r.data.size() >= 100) h.deviceMicrometres = {r.S32(92), r.S32(96)};
    return h;
}

} // namespace

std::uint32_t Record::U32(std::size_t at) const {
    return at + 4 <= data.size() ? Le32(data, at) : 0;
}

std::uint16_t Record::U16(std::size_t at) const {
    return at + 2 <= data.size() ? static_cast<std::uint16_t>(data[at] | data[at + 1] << 8) : 0;
}

float Record::F32(std::size_t at) const {
    const std::uint32_t bits = U32(at);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

RectL Record::Rect(std::size_t at) const {
    return {S32(at), S32(at + 4), S32(at + 8), S32(at + 12)};
}

Rgb Record::Colour(std::size_t at) const {
    return {Byte(at), Byte(at + 1), Byte(at + 2)};
}

std::u16string Record::Utf16(std::size_t at, std::size_t units) const {
    std::u16string s;
    for (std::size_t i = 0; i < units && at + 2 * i + 2 <= data.size(); ++i)
        s.push_back(static_cast<char16_t>(U16(at + 2 * i)));
    return s;
}

// Bounds, count, then the points.
std::vector<DevicePoint> Record::Points() const {
    const bool small = type == kPolyline16 || type == kPolygon16;
    std::vector<DevicePoint> pts;
    const std::size_t n = U32(16);
    // n comes from the file. The breaks at the end of the data bound the loop, so a huge count
    // yields only the points present.
    for (std::size_t i = 0; i < n; ++i) {
        if (small) {
            if (20 + 4 * i + 4 > data.size()) break;
            // The cast to signed 16 bits comes before the widening: 0xFFFF becomes -1, not 65535.
            pts.push_back({static_cast<std::int16_t>(U16(20 + 4 * i)),
                           static_cast<std::int16_t>(U16(22 + 4 * i))});
        } else {
            if (20 + 8 * i + 8 > data.size()) break;
            pts.push_back({S32(20 + 8 * i), S32(24 + 8 * i)});
        }
    }
    return pts;
}

std::vector<Record> EnhancedMetafile::All(std::uint32_t type) const {
    std::vector<Record> out;
    for (const auto& r : records)
        if (r.type == type) out.push_back(r);
    return out;
}

std::optional<EnhancedMetafile> ReadEnhancedMetafile(const std::vector<std::uint8_t>& bytes,
                                                     std::string* error) {
    std::vector<Record> all;
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (at + 8 > bytes.size())
            return Refuse(error, "record at byte " + std::to_string(at) + " cut short");
        Record r;
        r.type = Le32(bytes, at);
        const std::uint32_t size = Le32(bytes, at + 4);
        // A size below 8 would not cover the type and size fields, and a size of 0 would keep the
        // walk at the same byte forever.
        if (size < 8 || size % 4 || at + size > bytes.size())
            return Refuse(error, "record at byte " + std::to_string(at) + " has a bad size");
        r.data.assign(bytes.begin() + std::ptrdiff_t(at + 8),
                      bytes.begin() + std::ptrdiff_t(at + size));
        all.push_back(std::move(r));
        at += size;
        // Stopping here leaves the position short of the end when bytes follow, which the later
        // comparison with bytes.size() reports.
        if (all.back().type == kEof) break;
    }
    if (all.empty() || all.front().type != kHeader || all.front().data.size() + 8 < 88)
        return Refuse(error, "no header record");
    EnhancedMetafile m;
    m.header = ReadHeader(all.front());
    const Header& h = m.header;
    if (h.signature != kSignature) return Refuse(error, "no EMF signature");
    if (all.back().type != kEof) return Refuse(error, "no end-of-file record");
    if (at != bytes.size()) return Refuse(error, "bytes after the end-of-file record");
    if (h.bytes != bytes.size()) return Refuse(error, "file size in the header does not match");
    if (h.records != all.size()) return Refuse(error, "record count in the header does not match");
    const Record& eof = all.back();
    // With 12 bytes of data the record is 20 bytes long, so the value at 8 must be 20.
    if (eof.U32(8) != eof.data.size() + 8)
        return Refuse(error, "end-of-file record does not repeat its size");
    for (const Record& r : all) {
        const std::uint32_t handle = r.U32(0);
        const bool usesHandle =
            Creates(r.type) || r.type == kSelectObject || r.type == kDeleteObject;
        // Selecting or deleting a stock object skips the range check; a creation does not, as it
        // must fill a slot of the table.
        if (!usesHandle || (handle & kStockObject && !Creates(r.type))) continue;
        // Handle 0 is the metafile itself and counts towards h.handles, so with 4 handles the
        // valid ones are 1 to 3.
        if (handle == 0 || handle >= h.handles)
            return Refuse(error, "handle " + std::to_string(handle) + " outside the header's " +
                                     std::to_string(h.handles));
    }
    m.records.assign(all.begin() + 1, all.end());
    return m;
}

std::u16string TextOf(const Record& r) {
    // The offset counts from the record's start, before the type and size.
    const std::uint32_t off = r.U32(40);
    // An offset of 76 becomes 68 in data. Below 8 the unsigned subtraction would wrap to a huge
    // index, so the text is empty instead.
    return off >= 8 ? r.Utf16(off - 8, r.U32(36)) : std::u16string();
}

std::u16string FaceOf(const Record& r) {
    std::u16string face = r.Utf16(32, kFaceNameUnits);
    return face.substr(0, face.find(u'\0'));
}

} // namespace plova::emf
