// The readable dump of an enhanced metafile: one record a line, read like the WMF's dump
// (coordinates as (x,y), colours as #rrggbb, texts and face names in UTF-8), each creation with
// the handle it fills and each drawing record with its bounds.

#include <QString>
#include <sstream>

#include "render/dump_text.h"
#include "render/emf_reader.h"
#include "render/emf_records.h"

namespace plova::emf {

// DumpRecord takes nullptr as the sign of an unknown type and falls back to a generic line. A type
// named here but given no case in DumpRecord prints as its bare name.
const char* TypeName(std::uint32_t t) {
    switch (t) {
    case kHeader:
        return "HEADER";
    case kPolygon:
        return "POLYGON";
    case kPolyline:
        return "POLYLINE";
    case kSetWindowExtEx:
        return "SETWINDOWEXTEX";
    case kSetWindowOrgEx:
        return "SETWINDOWORGEX";
    case kSetViewportExtEx:
        return "SETVIEWPORTEXTEX";
    case kSetViewportOrgEx:
        return "SETVIEWPORTORGEX";
    case kEof:
        return "EOF";
    case kSetMapMode:
        return "SETMAPMODE";
    case kSetBkMode:
        return "SETBKMODE";
    case kSetTextAlign:
        return "SETTEXTALIGN";
    case kSetTextColor:
        return "SETTEXTCOLOR";
    case kMoveToEx:
        return "MOVETOEX";
    case kSelectObject:
        return "SELECTOBJECT";
    case kCreatePen:
        return "CREATEPEN";
    case kCreateBrushIndirect:
        return "CREATEBRUSHINDIRECT";
    case kDeleteObject:
        return "DELETEOBJECT";
    case kLineTo:
        return "LINETO";
    case kExtCreateFontIndirectW:
        return "EXTCREATEFONTINDIRECTW";
    case kExtTextOutW:
        return "EXTTEXTOUTW";
    case kPolygon16:
        return "POLYGON16";
    case kPolyline16:
        return "POLYLINE16";
    default:
        return nullptr;
    }
}

namespace {

using dump::Hex;
using dump::Point;

// Converts to UTF-8 first, so dump::Quoted can escape byte by byte: the bytes of a multi-byte
// character are 0x80 or above and pass through unescaped.
std::string Quoted(const std::u16string& s) {
    return dump::Quoted(QString::fromStdU16String(s).toStdString());
}

std::string Box(const RectL& r) {
    return Point(r.left, r.top) + "-" + Point(r.right, r.bottom);
}

std::string Size(const SizeL& s) {
    return Point(s.cx, s.cy);
}

// Writes one record without its line end, which the caller adds. Offsets count from r.data, so
// they are 8 less than offsets from the record's start. A field past the end reads as 0, so a
// short record still prints.
void DumpRecord(const Record& r, std::ostream& os) {
    const char* name = TypeName(r.type);
    if (!name) {
        // Type and size are not in data; adding their 8 bytes gives the size stated in the file,
        // so 12 bytes of data print as bytes=20.
        os << "RECORD type=" << r.type << " bytes=" << r.data.size() + 8;
        return;
    }
    os << name;
    switch (r.type) {
    case kSetWindowExtEx:
    case kSetWindowOrgEx:
    case kSetViewportExtEx:
    case kSetViewportOrgEx:
    case kMoveToEx:
    case kLineTo:
        os << ' ' << Point(r.S32(0), r.S32(4));
        break;
    case kSetMapMode:
    case kSetBkMode:
        os << " mode=" << r.U32(0);
        break;
    case kSetTextAlign:
        os << " align=" << r.U32(0);
        break;
    case kSetTextColor:
        os << " color=" << Hex(r.Colour(0));
        break;
    case kSelectObject:
    case kDeleteObject:
        os << ' ' << r.U32(0);
        break;
    case kCreatePen:
        // The pen's width is a point: x at 8 is printed and the unused y at 12 skipped, hence the
        // colour at 16.
        os << ' ' << r.U32(0) << " style=" << r.U32(4) << " width=" << r.S32(8)
           << " color=" << Hex(r.Colour(16));
        break;
    case kCreateBrushIndirect:
        os << ' ' << r.U32(0) << " style=" << r.U32(4) << " color=" << Hex(r.Colour(8))
           << " hatch=" << r.U32(12);
        break;
    case kExtCreateFontIndirectW: {
        // A std::uint8_t would go to the stream as a character; widened to unsigned, a charset of
        // 1 prints as the digit 1.
        auto byte = [&r](std::size_t at) { return unsigned{r.Byte(at)}; };
        // After the handle come five 32-bit fields, eight single bytes at 24 to 31, and the face
        // name at 32.
        os << ' ' << r.U32(0) << " height=" << r.S32(4) << " width=" << r.S32(8)
           << " escapement=" << r.S32(12) << " orientation=" << r.S32(16) << " weight=" << r.S32(20)
           << " italic=" << byte(24) << " underline=" << byte(25) << " strikeout=" << byte(26)
           << " charset=" << byte(27) << " out=" << byte(28) << " clip=" << byte(29)
           << " quality=" << byte(30) << " pitch=" << byte(31) << " face=" << Quoted(FaceOf(r));
        break;
    }
    case kPolygon:
    case kPolyline:
    case kPolygon16:
    case kPolyline16:
        // n is the stored count, while Points() stops where the data ends, so a record too short
        // for its count shows n larger than the number of points listed.
        os << " bounds=" << Box(r.Rect(0)) << " n=" << r.U32(16);
        for (const auto& p : r.Points()) os << ' ' << Point(p.x, p.y);
        break;
    case kExtTextOutW:
        // The graphics mode and two scales at 16 to 27 are not shown. The length at 36 and the
        // string offset at 40 are left to TextOf.
        os << ' ' << Point(r.S32(28), r.S32(32)) << ' ' << Quoted(TextOf(r))
           << " bounds=" << Box(r.Rect(0)) << " options=" << r.U32(44);
        break;
    case kEof:
        os << " palette=" << r.U32(0);
        break;
    default:
        break;
    }
}

} // namespace

std::string DumpEnhancedMetafile(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream os;
    std::string error;
    const auto m = ReadEnhancedMetafile(bytes, &error);
    if (!m) return "BAD " + error + "\n";
    const Header& h = m->header;
    // The header gets its line here because the reader keeps it out of m->records.
    os << "HEADER bounds=" << Box(h.bounds) << " frame=" << Box(h.frame) << " bytes=" << h.bytes
       << " records=" << h.records << " handles=" << h.handles << " device=" << Size(h.devicePixels)
       << " mm=" << Size(h.deviceMillimetres) << " um=" << Size(h.deviceMicrometres) << '\n';
    for (const auto& r : m->records) {
        DumpRecord(r, os);
        os << '\n';
    }
    return os.str();
}

} // namespace plova::emf
