// The readable dump of a metafile: one record a line, coordinates as (x,y), colours as #rrggbb,
// text and face names decoded to UTF-8, and after each creation the slot it takes, so a golden
// dump of a whole page can be read and reviewed like the drawing it stands for.

#include <cstdio>
#include <sstream>

#include "model/text_codec.h"
#include "render/dump_text.h"
#include "render/metafile_surface.h"
#include "render/object_table.h"
#include "render/wmf_reader.h"
#include "render/wmf_records.h"

namespace plova {

namespace wmf {

// Returns nullptr for a function it does not know, which callers must test before printing;
// DumpRecord then shows the number instead.
const char* FunctionName(std::uint16_t f) {
    switch (f) {
    case kEof:
        return "EOF";
    case kSetBkMode:
        return "SETBKMODE";
    case kSelectObject:
        return "SELECTOBJECT";
    case kDeleteObject:
        return "DELETEOBJECT";
    case kSetTextColor:
        return "SETTEXTCOLOR";
    case kSetWindowOrg:
        return "SETWINDOWORG";
    case kSetWindowExt:
        return "SETWINDOWEXT";
    case kLineTo:
        return "LINETO";
    case kMoveTo:
        return "MOVETO";
    case kCreatePenIndirect:
        return "CREATEPENINDIRECT";
    case kCreateFontIndirect:
        return "CREATEFONTINDIRECT";
    case kCreateBrushIndirect:
        return "CREATEBRUSHINDIRECT";
    case kPolygon:
        return "POLYGON";
    case kPolyline:
        return "POLYLINE";
    case kTextOut:
        return "TEXTOUT";
    default:
        return nullptr;
    }
}

} // namespace wmf

namespace {

using namespace wmf;

using dump::Hex;
using dump::Point;

// Decoding comes before quoting: the second byte of a CP932 character can have the value of a
// backslash, so the raw bytes cannot be judged one at a time.
std::string Quoted(std::string_view cp932) {
    return dump::Quoted(DecodeText(cp932, TextEncoding::Cp932));
}

// Which slot a creation takes: the lowest free one, as a reader fills its table.
using SlotTable = ObjectTable;

// Writes one record without a line end, which the caller adds. The slot table must be the same one
// for all records of a file, passed in file order, or the slots printed after creations are wrong.
void DumpRecord(const Record& r, SlotTable& slots, std::ostream& os) {
    const char* name = FunctionName(r.function);
    if (!name) {
        // The 3 added words are the size (two) and the function (one), which Record::words leaves
        // out: two parameters print as words=5. std::dec is needed because std::hex would stay on
        // for later numbers.
        os << "RECORD function=0x" << std::hex << r.function << std::dec
           << " words=" << r.words.size() + 3;
        return;
    }
    os << name;
    switch (r.function) {
    case kSetWindowOrg:
    case kSetWindowExt:
    case kMoveTo:
    case kLineTo:
        // These records store y before x: a move to (30,40) holds the words 40, 30.
        os << ' ' << Point(r.S(1), r.S(0));
        break;
    case kSetBkMode:
        os << " mode=" << r.U(0);
        break;
    case kSetTextColor:
        os << " color=" << Hex(r.Colour(0));
        break;
    case kSelectObject:
        os << ' ' << r.U(0);
        break;
    case kDeleteObject:
        os << ' ' << r.U(0);
        // Frees the slot for the next creation: after slot 1 of 0, 1 and 2 is deleted, the next
        // object prints "-> 1".
        slots.Free(r.U(0));
        break;
    // The width is a point of which only x counts, so word 2 is passed over and the colour starts
    // at word 3.
    case kCreatePenIndirect:
        os << " style=" << r.U(0) << " width=" << r.S(1) << " color=" << Hex(r.Colour(3)) << " -> "
           << *slots.Take();
        break;
    case kCreateBrushIndirect:
        os << " style=" << r.U(0) << " color=" << Hex(r.Colour(1)) << " hatch=" << r.U(3) << " -> "
           << *slots.Take();
        break;
    case kCreateFontIndirect: {
        // Five words come first, so the single-byte fields start at byte 10. The value is widened
        // to unsigned because a stream would print a uint8_t as a character.
        auto byte = [&r](std::size_t at) { return unsigned{r.Byte(at)}; };
        os << " height=" << r.S(0) << " width=" << r.S(1) << " escapement=" << r.S(2)
           << " orientation=" << r.S(3) << " weight=" << r.S(4) << " italic=" << byte(10)
           << " underline=" << byte(11) << " strikeout=" << byte(12) << " charset=" << byte(13)
           << " out=" << byte(14) << " clip=" << byte(15) << " quality=" << byte(16)
           << " pitch=" << byte(17) << " face=" << Quoted(FaceNameBytes(r)) << " -> "
           << *slots.Take();
        break;
    }
    case kPolyline:
    case kPolygon: {
        // n is the count the record claims, while the points are those its words really hold; in a
        // record cut short the two differ.
        const auto pts = r.Points();
        os << " n=" << r.U(0);
        for (const auto& p : pts) os << ' ' << Point(p.x, p.y);
        break;
    }
    case kTextOut: {
        const std::size_t n = r.U(0);
        // A text of 5 bytes fills (5 + 1) / 2 = 3 words after the count, so y is at word 4 and x
        // at word 5.
        const std::size_t at = 1 + (n + 1) / 2; // the position follows the padded text
        os << ' ' << Point(r.S(at + 1), r.S(at)) << ' ' << Quoted(TextOutBytes(r));
        break;
    }
    default:
        break;
    }
}

} // namespace

// A file the reader refuses gives a single line with BAD and the reason, so a comparison with a
// golden dump shows why it failed.
std::string DumpMetafile(const std::vector<std::uint8_t>& bytes) {
    std::ostringstream os;
    std::string error;
    const auto m = ReadMetafile(bytes, &error);
    if (!m) return "BAD " + error + "\n";
    if (const auto& p = m->placeable)
        os << "PLACEABLE bbox=" << Point(p->left, p->top) << "-" << Point(p->right, p->bottom)
           << " inch=" << p->unitsPerInch << " checksum=" << (p->checksumOk ? "ok" : "BAD") << '\n';
    const Header& h = m->header;
    // Four hex digits of a 16-bit value, the 0x and the closing zero take 7 bytes.
    char version[8];
    std::snprintf(version, sizeof version, "0x%04x", h.version);
    os << "HEADER type=" << h.type << " words=" << h.headerWords << " version=" << version
       << " size=" << h.fileWords << " objects=" << h.objects << " maxrecord=" << h.maxRecordWords
       << " members=" << h.members << '\n';
    // Not limited to the object count in the header, so slots are numbered from the records alone.
    SlotTable slots(SIZE_MAX);
    for (const auto& r : m->records) {
        DumpRecord(r, slots, os);
        os << '\n';
    }
    return os.str();
}

} // namespace plova
