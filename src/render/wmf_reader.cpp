/*
 * Walks the bytes of a metafile with a cursor: an optional placeable header, the header, then
 * records up to the end-of-file one. The cursor does not check bounds itself, so each read has to
 * follow a Has test for its length. Sizes given in the file are compared with what was really
 * read, and the first mismatch ends the reading with a reason. The accessors of Record interpret
 * the stored words later; they give 0 or stop early where words are missing.
 */
#include "render/wmf_reader.h"

#include "render/wmf_records.h"

namespace plova::wmf {

namespace {

// Only refers to the bytes, so the vector must outlive it. Values are little-endian: the bytes 34
// 12 read as 0x1234.
struct Cursor {
    const std::vector<std::uint8_t>& b;
    std::size_t at = 0;
    bool Has(std::size_t n) const { return at + n <= b.size(); }
    std::uint16_t U16() {
        std::uint16_t v = static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
        at += 2;
        return v;
    }
    std::uint32_t U32() {
        // The low word is read in its own statement, since the operands of | may be evaluated in
        // either order and each read moves the cursor.
        std::uint32_t lo = U16();
        return lo | (std::uint32_t{U16()} << 16);
    }
};

std::nullopt_t Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

// The checksum is the XOR of the ten words before it, counted from the start of the file. A wrong
// one is only noted in checksumOk and does not refuse the file.
bool ReadPlaceable(Cursor& c, Placeable& p) {
    if (!c.Has(kPlaceableHeaderBytes)) return false;
    std::uint16_t sum = 0;
    for (std::size_t i = 0; i < 20; i += 2)
        sum ^= static_cast<std::uint16_t>(c.b[i] | (c.b[i + 1] << 8));
    c.U32(); // key
    c.U16(); // handle
    p.left = static_cast<std::int16_t>(c.U16());
    p.top = static_cast<std::int16_t>(c.U16());
    p.right = static_cast<std::int16_t>(c.U16());
    p.bottom = static_cast<std::int16_t>(c.U16());
    p.unitsPerInch = c.U16();
    c.U32(); // reserved
    p.checksum = c.U16();
    p.checksumOk = p.checksum == sum;
    return true;
}

} // namespace

// The low byte of a word comes first: 0x4241 gives "AB". Stops at the last word when n asks for
// more.
std::string Record::Bytes(std::size_t at, std::size_t n) const {
    std::string s;
    for (std::size_t i = at; i < at + n && i / 2 < words.size(); ++i)
        s.push_back(static_cast<char>(i % 2 ? words[i / 2] >> 8 : words[i / 2] & 0xFF));
    return s;
}

// Red is the low byte, green the high one, and blue starts the next word: 0x2211, 0x0033 is
// #112233.
Rgb Record::Colour(std::size_t w) const {
    return {static_cast<std::uint8_t>(U(w) & 0xFF), static_cast<std::uint8_t>(U(w) >> 8),
            static_cast<std::uint8_t>(U(w + 1) & 0xFF)};
}

// x comes before y here, after the count. A point is taken only if its y is there too: a count of
// 3 with 5 words gives two points.
std::vector<DevicePoint> Record::Points() const {
    std::vector<DevicePoint> pts;
    const std::size_t n = U(0);
    for (std::size_t i = 0; i < n && 2 + 2 * i < words.size(); ++i)
        pts.push_back({S(1 + 2 * i), S(2 + 2 * i)});
    return pts;
}

std::vector<Record> Metafile::All(std::uint16_t function) const {
    std::vector<Record> out;
    for (const auto& r : records)
        if (r.function == function) out.push_back(r);
    return out;
}

std::optional<Metafile> ReadMetafile(const std::vector<std::uint8_t>& bytes, std::string* error) {
    Metafile m;
    Cursor c{bytes};
    if (c.Has(4) && (bytes[0] | bytes[1] << 8 | bytes[2] << 16 | std::uint32_t{bytes[3]} << 24) ==
                        kPlaceableKey) {
        Placeable p;
        if (!ReadPlaceable(c, p)) return Refuse(error, "placeable header cut short");
        m.placeable = p;
    }
    // The file size in the header does not include the placeable header, so it is measured from
    // here.
    const std::size_t start = c.at;
    if (!c.Has(2 * kHeaderWords)) return Refuse(error, "header cut short");
    Header& h = m.header;
    h.type = c.U16();
    h.headerWords = c.U16();
    h.version = c.U16();
    h.fileWords = c.U32();
    h.objects = c.U16();
    h.maxRecordWords = c.U32();
    h.members = c.U16();
    if (h.headerWords != kHeaderWords) return Refuse(error, "header size is not 9 words");
    if (std::size_t{h.fileWords} * 2 != bytes.size() - start)
        return Refuse(error, "file size in the header does not match");
    std::uint32_t largest = 0;
    while (true) {
        if (!c.Has(6)) return Refuse(error, "no end-of-file record");
        const std::size_t at = c.at;
        const std::uint32_t words = c.U32();
        Record r;
        r.function = c.U16();
        // The test for less than 3 must come first: with a smaller size the subtraction of 6 would
        // wrap round to a huge number.
        if (words < 3 || !c.Has(std::size_t{words} * 2 - 6))
            return Refuse(error, "record at byte " + std::to_string(at) + " has a bad size");
        for (std::uint32_t i = 3; i < words; ++i) r.words.push_back(c.U16());
        largest = std::max(largest, words);
        m.records.push_back(std::move(r));
        // Asks the stored record, as r has been moved from. The end record is kept and counts
        // towards the largest size.
        if (m.records.back().function == kEof) break;
    }
    if (c.at != bytes.size()) return Refuse(error, "bytes after the end-of-file record");
    if (largest != h.maxRecordWords)
        return Refuse(error, "largest record size in the header does not match");
    return m;
}

// Byte 2 is just behind the count word. The count is in bytes, so the padding byte of an odd text
// is left out.
std::string TextOutBytes(const Record& r) {
    return r.Bytes(2, r.U(0));
}

// The face follows 9 words (18 bytes) of fixed fields and ends at the first zero byte, or with the
// record if there is none.
std::string FaceNameBytes(const Record& r) {
    std::string face = r.words.size() > 9 ? r.Bytes(18, 2 * (r.words.size() - 9)) : std::string();
    return face.substr(0, face.find('\0'));
}

} // namespace plova::wmf
