#pragma once
// Windows metafile record functions and the few constants our recorder writes. Shared by the
// writer, the reader and the dump so that the three agree on every number.

#include <algorithm>
#include <cstdint>

namespace plova::wmf {

// Metafile coordinates and sizes are 16-bit: a value beyond them is held at the nearest end
// rather than wrapped to the far side of the picture.
inline std::int16_t Clamp16(std::int32_t v) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, -32768, 32767));
}

enum Function : std::uint16_t {
    kEof = 0x0000,
    kSetBkMode = 0x0102,
    kSelectObject = 0x012D,
    kDeleteObject = 0x01F0,
    kSetTextColor = 0x0209,
    kSetWindowOrg = 0x020B,
    kSetWindowExt = 0x020C,
    kLineTo = 0x0213,
    kMoveTo = 0x0214,
    kCreatePenIndirect = 0x02FA,
    kCreateFontIndirect = 0x02FB,
    kCreateBrushIndirect = 0x02FC,
    kPolygon = 0x0324,
    kPolyline = 0x0325,
    kTextOut = 0x0521,
};

inline constexpr std::uint16_t kMemoryMetafile = 1;
inline constexpr std::uint16_t kHeaderWords = 9;
inline constexpr std::uint16_t kVersion300 = 0x0300;
inline constexpr std::uint16_t kTransparent = 1; // background mode
inline constexpr std::uint16_t kBrushSolid = 0;
inline constexpr std::uint16_t kBrushNull = 1;
inline constexpr std::uint8_t kShiftJisCharset = 128;
// The point count of a polyline or polygon record is a signed 16-bit field.
inline constexpr std::int32_t kMaxPointsPerRecord = 32767;
// A font's face name field holds at most 32 bytes, its terminating NUL included.
inline constexpr std::size_t kFaceNameBytes = 32;

inline constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr std::size_t kPlaceableHeaderBytes = 22;
inline constexpr std::uint16_t kTwipsPerInch = 1440;

// Record name as the dump shows it ("POLYLINE"), or nullptr for a function we never write.
const char* FunctionName(std::uint16_t function);

} // namespace plova::wmf
