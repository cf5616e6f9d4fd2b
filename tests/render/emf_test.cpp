// The enhanced metafile: the same drawing as the WMF, its header's counts and bounds, UTF-16
// texts and faces, and the strict reader behind the dump.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>
#include <sstream>

#include "metafile_test_support.h"
#include "render/emf_reader.h"
#include "render/emf_records.h"
#include "render/wmf_records.h"

namespace plova {
namespace {

using ::testing::ElementsAre;
using testing::FakeMeasurer;
using ::testing::StartsWith;

constexpr Rgb kBlack{0, 0, 0};

std::uint32_t Word32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}

emf::EnhancedMetafile Read(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    auto m = emf::ReadEnhancedMetafile(bytes, &error);
    if (!m) {
        ADD_FAILURE() << "unreadable enhanced metafile: " << error;
        return {};
    }
    return *m;
}

std::vector<std::string> EmfLines(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(emf::DumpEnhancedMetafile(bytes));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The records a fresh EMF starts with: map mode, text alignment, window, viewport, background
// mode, text colour, and the three stand-ins created and selected.
constexpr std::size_t kEmfPrologueRecords = 12;

[[maybe_unused]] std::vector<std::string> Drawn(MetafileSurface& s) {
    auto lines = EmfLines(s.FinishEnhanced());
    const std::size_t skip = 1 + kEmfPrologueRecords;
    if (lines.size() < skip + 1 || lines.back() != "EOF palette=0") {
        ADD_FAILURE() << "not a sound recording: " << (lines.empty() ? "" : lines[0]);
        return {};
    }
    return {lines.begin() + skip, lines.end() - 1};
}

void SmallPage(MetafileSurface& s) {
    s.SetPen(kSolid, 9, kBlack);
    s.DrawFrame(45, 30, 100, 60);
    s.ReleasePen();
    s.SetPen(kDot, 1, PaletteColour(4));
    s.SetFill(PaletteColour(9));
    const DevicePoint curve[] = {{2551, 5102}, {4000, 3000}, {8220, 1701}};
    s.DrawPolyline(curve, 3);
    s.DrawCircle(95, 60, 1.5f);
    s.DrawBox(50, 35, 52, 37, kBlack);
    s.ReleaseFill();
    s.ReleasePen();
    s.SelectTextFont(TextFont{"ＭＳ Ｐ明朝", 240, 16, 900, ""});
    s.DrawText(30, 80, "縦軸");
    s.ReleaseTextFont();
    s.SelectTextFont(TextFont{"ＭＳ Ｐ明朝", 100, 7, 0, ""});
    s.DrawText(45, 95, "T \"q\"");
    s.ReleaseTextFont();
}

TEST(EnhancedMetafile, ShowsAWholeSmallDrawing) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    SmallPage(s);
    const std::string font = "height=360 width=240 escapement=900 orientation=0 weight=500 "
                             "italic=0 underline=0 strikeout=0 charset=128 out=0 clip=0 "
                             "quality=0 pitch=0 face=\"ＭＳ Ｐ明朝\"";
    EXPECT_EQ(
        emf::DumpEnhancedMetafile(s.FinishEnhanced()),
        "HEADER bounds=(0,0)-(11906,16839) frame=(0,0)-(21002,29703) bytes=1388 records=45 "
        "handles=6 device=(11907,16840) mm=(210,297) um=(210026,297039)\n"
        "SETMAPMODE mode=8\n"
        "SETTEXTALIGN align=0\n"
        "SETWINDOWORGEX (0,0)\n"
        "SETWINDOWEXTEX (11907,16840)\n"
        "SETVIEWPORTEXTEX (11907,16840)\n"
        "SETBKMODE mode=1\n"
        "SETTEXTCOLOR color=#000000\n"
        "CREATEPEN 1 style=0 width=1 color=#000000\n"
        "SELECTOBJECT 1\n"
        "CREATEBRUSHINDIRECT 2 style=0 color=#ffffff hatch=0\n"
        "SELECTOBJECT 2\n"
        "EXTCREATEFONTINDIRECTW 3 height=0 width=0 escapement=0 orientation=0 weight=400 "
        "italic=0 underline=0 strikeout=0 charset=128 out=0 clip=0 quality=0 pitch=0 "
        "face=\"System\"\n"
        "SELECTOBJECT 3\n"
        "CREATEPEN 4 style=0 width=9 color=#000000\n"
        "SELECTOBJECT 4\n"
        "MOVETOEX (2551,1701)\n"
        "LINETO (2551,5102)\n"
        "LINETO (8220,5102)\n"
        "LINETO (8220,1701)\n"
        "LINETO (2551,1701)\n"
        "SELECTOBJECT 1\n"
        "DELETEOBJECT 4\n"
        "CREATEPEN 4 style=2 width=1 color=#800000\n"
        "SELECTOBJECT 4\n"
        "CREATEBRUSHINDIRECT 5 style=0 color=#0000ff hatch=0\n"
        "SELECTOBJECT 5\n"
        "POLYLINE16 bounds=(2551,1701)-(8220,5102) n=3 (2551,5102) (4000,3000) (8220,1701)\n"
        "POLYGON16 bounds=(5301,3317)-(5471,3487) n=36 (5470,3416) (5466,3431) (5459,3444) "
        "(5451,3456) (5440,3467) (5428,3475) (5415,3481) (5401,3485) (5386,3487) (5371,3485) "
        "(5357,3481) (5343,3475) (5331,3467) (5321,3456) (5312,3444) (5306,3431) (5302,3416) "
        "(5301,3402) (5302,3387) (5306,3372) (5312,3359) (5321,3347) (5331,3336) (5343,3328) "
        "(5357,3322) (5371,3318) (5386,3317) (5401,3318) (5415,3322) (5428,3328) (5440,3336) "
        "(5451,3347) (5459,3359) (5466,3372) (5470,3387) (5471,3402)\n"
        "POLYGON16 bounds=(2835,1984)-(2948,2098) n=4 (2835,1984) (2948,1984) (2948,2098) "
        "(2835,2098)\n"
        "SELECTOBJECT 2\n"
        "DELETEOBJECT 5\n"
        "SELECTOBJECT 1\n"
        "DELETEOBJECT 4\n"
        "EXTCREATEFONTINDIRECTW 4 " +
            font +
            "\n"
            "SELECTOBJECT 4\n"
            // Running upwards from its corner: the box lies above and to the right of it.
            "EXTTEXTOUTW (1701,4535) \"縦軸\" bounds=(1701,4393)-(2061,4535) options=0\n"
            "SELECTOBJECT 3\n"
            "DELETEOBJECT 4\n"
            "EXTCREATEFONTINDIRECTW 4 height=150 width=100 escapement=0 orientation=0 weight=500 "
            "italic=0 underline=0 strikeout=0 charset=128 out=0 clip=0 quality=0 pitch=0 "
            "face=\"ＭＳ Ｐ明朝\"\n"
            "SELECTOBJECT 4\n"
            "EXTTEXTOUTW (2551,5386) \"T \\\"q\\\"\" bounds=(2551,5386)-(2905,5536) options=0\n"
            "SELECTOBJECT 3\n"
            "DELETEOBJECT 4\n"
            "EOF palette=0\n");
}

// Read from the raw bytes, so that a fault shared by our writer and our reader cannot hide.
TEST(EnhancedMetafile, HeaderCountsRecordsHandlesAndBytesAndTheFileEndsInEof) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    SmallPage(s);
    const auto b = s.FinishEnhanced();
    ASSERT_EQ(b.size() % 4, 0u);
    EXPECT_EQ(Word32(b, 0), 1u);   // the header
    EXPECT_EQ(Word32(b, 4), 108u); // with both extensions, no description
    EXPECT_EQ(Word32(b, 40), 0x464D4520u);
    EXPECT_EQ(Word32(b, 44), 0x10000u);
    EXPECT_EQ(Word32(b, 48), b.size());
    std::size_t records = 0, largestHandle = 0;
    for (std::size_t at = 0; at < b.size(); at += Word32(b, at + 4)) {
        ++records;
        const auto type = Word32(b, at);
        if (type == emf::kCreatePen || type == emf::kCreateBrushIndirect ||
            type == emf::kExtCreateFontIndirectW)
            largestHandle = std::max<std::size_t>(largestHandle, Word32(b, at + 8));
    }
    EXPECT_EQ(Word32(b, 52), records);
    // Three stand-ins, a pen and a brush at once, and handle 0 for the metafile itself.
    EXPECT_EQ(largestHandle, 5u);
    EXPECT_EQ(b[56] | b[57] << 8, 6);
    EXPECT_THAT(std::vector<std::uint8_t>(b.end() - 20, b.end()),
                ElementsAre(14, 0, 0, 0, 20, 0, 0, 0, 0, 0, 0, 0, 16, 0, 0, 0, 20, 0, 0, 0));
}

struct WindowCase {
    const char* name;
    MetaWindow window;
    emf::RectL bounds, frame;
};

// The picture is the recorded window: in device units from its corner (the bounds), and in
// hundredths of a millimetre (the frame: the clipboard's extent, 21003 by 29704 for the page,
// less one, as both are inclusive), whatever the ink.
TEST(EnhancedMetafile, BoundsAndFrameAreTheRecordedWindow) {
    const WindowCase cases[] = {
        {"whole page", MetaWindow{}, {0, 0, 11906, 16839}, {0, 0, 21002, 29703}},
        {"selected rectangle",
         ComputeMetaWindow({30, 40}, {150, 100}),
         {0, 0, 6802, 3401},
         {0, 0, 11999, 6000}},
        {"rectangle past the ink",
         ComputeMetaWindow({100, 10}, {200, 60}),
         {0, 0, 5668, 2834},
         {0, 0, 9998, 5000}},
    };
    for (const auto& c : cases) {
        FakeMeasurer measurer;
        MetafileSurface s(c.window, MetaScale(15, 15), measurer);
        s.DrawFrame(45, 30, 100, 60);
        const auto m = Read(s.FinishEnhanced());
        EXPECT_EQ(m.header.bounds, c.bounds) << c.name;
        EXPECT_EQ(m.header.frame, c.frame) << c.name;
    }
}

// The same window, pens, brushes, fonts, points and texts as the WMF, record for record.
TEST(EnhancedMetafile, DrawsWhatTheWmfDraws) {
    FakeMeasurer measurer;
    MetafileSurface s(ComputeMetaWindow({20, 20}, {160, 120}), MetaScale(15, 15), measurer);
    SmallPage(s);
    const auto wmf = testing::Parsed(s.Finish());
    const auto e = Read(s.FinishEnhanced());
    std::vector<std::string> fromWmf, fromEmf;
    auto point = [](std::int32_t x, std::int32_t y) {
        return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
    };
    for (const auto& r : wmf.records) {
        std::string line;
        switch (r.function) {
        case wmf::kSetWindowOrg:
        case wmf::kSetWindowExt:
        case wmf::kMoveTo:
        case wmf::kLineTo:
            line = point(r.S(1), r.S(0));
            break;
        case wmf::kPolyline:
        case wmf::kPolygon:
            for (const auto& p : r.Points()) line += point(p.x, p.y);
            break;
        case wmf::kTextOut:
            line = DecodeText(wmf::TextOutBytes(r), TextEncoding::Cp932);
            break;
        case wmf::kCreateFontIndirect:
            line = DecodeText(wmf::FaceNameBytes(r), TextEncoding::Cp932) + " " +
                   std::to_string(r.S(0)) + " " + std::to_string(r.S(2));
            break;
        case wmf::kSelectObject:
        case wmf::kDeleteObject:
            line = std::to_string(r.U(0) + 1);
            break;
        default:
            continue;
        }
        fromWmf.push_back(line);
    }
    for (const auto& r : e.records) {
        std::string line;
        switch (r.type) {
        case emf::kSetWindowOrgEx:
        case emf::kSetWindowExtEx:
        case emf::kMoveToEx:
        case emf::kLineTo:
            line = point(r.S32(0), r.S32(4));
            break;
        case emf::kPolyline16:
        case emf::kPolygon16:
            for (const auto& p : r.Points()) line += point(p.x, p.y);
            break;
        case emf::kExtTextOutW:
            line = QString::fromStdU16String(emf::TextOf(r)).toStdString();
            break;
        case emf::kExtCreateFontIndirectW:
            line = QString::fromStdU16String(emf::FaceOf(r)).toStdString() + " " +
                   std::to_string(r.S32(4)) + " " + std::to_string(r.S32(12));
            break;
        case emf::kSelectObject:
        case emf::kDeleteObject:
            line = std::to_string(r.U32(0));
            break;
        default:
            continue;
        }
        fromEmf.push_back(line);
    }
    EXPECT_GT(fromWmf.size(), 30u);
    EXPECT_EQ(fromEmf, fromWmf);
}

TEST(EnhancedMetafile, TextsAndFacesAreUtf16WithEveryCharacter) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    s.SelectTextFont(TextFont{"ＭＳ Ｐゴシック", 100, 7, 0, ""});
    s.DrawText(10, 10, "熱電対 [µm] Å é ²");
    s.DrawText(10, 20, "a😀b"); // beyond the basic plane: a surrogate pair
    s.ReleaseTextFont();
    const auto m = Read(s.FinishEnhanced());
    const auto texts = m.All(emf::kExtTextOutW);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(emf::TextOf(texts[0]), u"熱電対 [µm] Å é ²");
    EXPECT_EQ(texts[0].U32(36), 14u); // characters counted in UTF-16 units
    EXPECT_EQ(texts[1].U32(36), 4u);
    EXPECT_EQ(emf::TextOf(texts[1]), u"a\xD83D\xDE00"
                                     u"b");
    EXPECT_EQ(texts[0].U32(16), 1u); // compatible graphics mode: escapement as in the WMF
    EXPECT_EQ(texts[0].U32(44), 0u); // neither clipped nor opaque
    EXPECT_EQ(texts[0].U32(64), 0u); // no spacing array: the reader's font lays it out
    EXPECT_NEAR(texts[0].F32(20), 1.7639f, 1e-4f); // hundredths of a mm per twip
    const auto fonts = m.All(emf::kExtCreateFontIndirectW);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(emf::FaceOf(fonts[1]), u"ＭＳ Ｐゴシック");
    EXPECT_EQ(fonts[1].data.size(), 4u + 92); // handle and a bare LOGFONTW
    // The WMF of the same drawing holds what CP932 has: mu for the micro sign, the Angstrom
    // sign, and "?" for the rest.
    const auto wmfTexts = testing::Parsed(s.Finish()).All(wmf::kTextOut);
    EXPECT_EQ(DecodeText(wmf::TextOutBytes(wmfTexts[0]), TextEncoding::Cp932),
              "熱電対 [\u03BCm] \u212B ? ?");
    EXPECT_THAT(s.drawing().TextsTheWmfCannotHold(), ElementsAre("熱電対 [µm] Å é ²", "a😀b"));
}

// Inkscape refuses a text record shorter than four bytes a character (it counts room for a
// spacing array even where there is none), and then the whole file.
TEST(EnhancedMetafile, ALongTextsRecordHasFourBytesACharacter) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    s.SelectTextFont(TextFont{"ＭＳ 明朝", 100, 7, 0, ""});
    const std::string longText = "Curves: cubic spline, IPL=4, log f axis.";
    s.DrawText(10, 10, longText);
    s.DrawText(10, 20, "short");
    s.ReleaseTextFont();
    const auto texts = Read(s.FinishEnhanced()).All(emf::kExtTextOutW);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_GE(texts[0].data.size() + 8, 4 * longText.size());
    EXPECT_EQ(emf::TextOf(texts[0]), QString::fromStdString(longText).toStdU16String());
    EXPECT_EQ(texts[1].data.size() + 8, 76u + 12); // "short" and its padding, no more
}

TEST(EnhancedMetafile, FaceNameIsCutToThirtyOneUnitsAndItsNul) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    s.SelectTextFont(TextFont{std::string(40, 'F'), 10, 1, 0, ""});
    const auto fonts = Read(s.FinishEnhanced()).All(emf::kExtCreateFontIndirectW);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(emf::FaceOf(fonts[1]), std::u16string(31, u'F'));
    EXPECT_EQ(fonts[1].U16(32 + 62), 0);
}

// One record holds all the points the WMF must split; points beyond 16 bits take the record
// of 32-bit points instead of being clamped.
TEST(EnhancedMetafile, LongAndFarPolylinesAreOneRecordWithEveryPointExact) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    std::vector<DevicePoint> pts;
    for (std::int32_t i = 0; i < 70000; ++i) pts.push_back({i % 10000, i / 10000});
    s.DrawPolyline(pts.data(), static_cast<std::int32_t>(pts.size()));
    const DevicePoint far[] = {{-40000, 10}, {100, 50000}};
    s.DrawPolyline(far, 2);
    const auto m = Read(s.FinishEnhanced());
    const auto small = m.All(emf::kPolyline16);
    ASSERT_EQ(small.size(), 1u);
    EXPECT_EQ(small[0].Points(), pts);
    const auto wide = m.All(emf::kPolyline);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_THAT(wide[0].Points(), ElementsAre(DevicePoint{-40000, 10}, DevicePoint{100, 50000}));
    EXPECT_EQ(wide[0].Rect(0), (emf::RectL{-40000, 10, 100, 50000}));
}

TEST(EnhancedMetafile, ReaderRefusesBytesThatDoNotAddUp) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    const auto good = s.FinishEnhanced();
    EXPECT_THAT(emf::DumpEnhancedMetafile(good), StartsWith("HEADER "));
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t add;
    };
    const Case cases[] = {
        {"file size", 48, 4}, {"record count", 52, 1},         {"handle count", 56, 0xFF},
        {"signature", 40, 1}, {"a record's size", 108 + 4, 4},
    };
    for (const auto& c : cases) {
        auto bad = good;
        bad[c.at] = static_cast<std::uint8_t>(bad[c.at] + c.add);
        EXPECT_THAT(emf::DumpEnhancedMetafile(bad), StartsWith("BAD ")) << c.name;
    }
    EXPECT_THAT(emf::DumpEnhancedMetafile({good.begin(), good.end() - 20}), StartsWith("BAD "));
}

} // namespace
} // namespace plova
