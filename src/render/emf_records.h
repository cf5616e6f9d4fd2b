#pragma once
// Enhanced metafile record types and the few constants our writer uses, from the published
// format description. Shared by the writer, the reader and the dump so the three agree.

#include <cstddef>
#include <cstdint>

namespace plova::emf {

enum Type : std::uint32_t {
    kHeader = 1,
    kPolygon = 3,
    kPolyline = 4,
    kSetWindowExtEx = 9,
    kSetWindowOrgEx = 10,
    kSetViewportExtEx = 11,
    kSetViewportOrgEx = 12,
    kEof = 14,
    kSetMapMode = 17,
    kSetBkMode = 18,
    kSetTextAlign = 22,
    kSetTextColor = 24,
    kMoveToEx = 27,
    kSelectObject = 37,
    kCreatePen = 38,
    kCreateBrushIndirect = 39,
    kDeleteObject = 40,
    kLineTo = 54,
    kExtCreateFontIndirectW = 82,
    kExtTextOutW = 84,
    kPolygon16 = 86,
    kPolyline16 = 87,
};

inline constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
inline constexpr std::uint32_t kVersion = 0x00010000;
// The header with both of its extensions (pixel format, micrometres), no description.
inline constexpr std::uint32_t kHeaderBytes = 108;
inline constexpr std::uint32_t kEofBytes = 20;
inline constexpr std::uint32_t kAnisotropic = 8;     // map mode
inline constexpr std::uint32_t kTransparent = 1;     // background mode
inline constexpr std::uint32_t kTopLeftNoUpdate = 0; // text alignment: top, left, no update
inline constexpr std::uint32_t kCompatible = 1;      // graphics mode of a text record
// A font's face name holds at most 32 UTF-16 units, its terminating NUL included.
inline constexpr std::size_t kFaceNameUnits = 32;
// The fixed part of a text record before its string.
inline constexpr std::uint32_t kTextRecordBytes = 76;

// Record name as the dump shows it ("POLYLINE16"), or nullptr for a type we never write.
const char* TypeName(std::uint32_t type);

} // namespace plova::emf
