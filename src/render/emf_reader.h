#pragma once
// Reads an enhanced metafile back into plain records: for the text dump and for tests that count
// and read records. Strict, like the WMF reader: a file whose sizes, counts or handles do not add
// up is refused with the reason, since that is a fault of our writer.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "render/emf_writer.h"

namespace plova::emf {

struct Header {
    RectL bounds, frame;
    std::uint32_t signature = 0, version = 0, bytes = 0, records = 0;
    std::uint16_t handles = 0;
    std::uint32_t descriptionChars = 0, paletteEntries = 0;
    SizeL devicePixels, deviceMillimetres, deviceMicrometres;
};

struct Record {
    std::uint32_t type = 0;
    std::vector<std::uint8_t> data; // after the type and the size

    // Fields by their byte offset in `data` (0 when out of range).
    std::uint32_t U32(std::size_t at) const;
    std::int32_t S32(std::size_t at) const { return static_cast<std::int32_t>(U32(at)); }
    std::uint16_t U16(std::size_t at) const;
    std::uint8_t Byte(std::size_t at) const { return at < data.size() ? data[at] : 0; }
    float F32(std::size_t at) const;
    RectL Rect(std::size_t at) const;
    Rgb Colour(std::size_t at) const;
    std::u16string Utf16(std::size_t at, std::size_t units) const;
    // Points of a polyline or polygon record, of 16 or 32 bits.
    std::vector<DevicePoint> Points() const;
};

struct EnhancedMetafile {
    Header header;
    std::vector<Record> records; // after the header, the end-of-file record included

    // Copies of the records of one type, in order.
    std::vector<Record> All(std::uint32_t type) const;
};

// nullopt with `error` set when the bytes are not a sound enhanced metafile.
std::optional<EnhancedMetafile> ReadEnhancedMetafile(const std::vector<std::uint8_t>& bytes,
                                                     std::string* error = nullptr);

// The string of a text record, and the face name of a font record.
std::u16string TextOf(const Record& r);
std::u16string FaceOf(const Record& r);

// A readable text dump, one record a line (for golden tests and review).
std::string DumpEnhancedMetafile(const std::vector<std::uint8_t>& bytes);

} // namespace plova::emf
