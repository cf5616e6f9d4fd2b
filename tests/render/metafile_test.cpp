// The metafile surface: the records each operation writes, object lifetime, fonts and text.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "metafile_test_support.h"
#include "render/wmf_records.h"

namespace plova {
namespace {

using testing::Drawn;
using testing::DumpLines;
using ::testing::ElementsAre;
using testing::FakeMeasurer;
using testing::Parsed;
using ::testing::StartsWith;

constexpr Rgb kBlack{0, 0, 0};

// Reads four bytes, lowest first. The top byte is widened to unsigned before the shift, because as
// an int a value from 0x80 up would run into the sign bit.
std::uint32_t Word32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t Word16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// A surface for the default window at 15 twips per pixel. The measurer has to be declared before
// the surface: members are built in this order, and the surface is handed the measurer on
// construction.
struct Metafile : ::testing::Test {
    FakeMeasurer measurer;
    MetafileSurface s{MetaWindow{}, MetaScale(15, 15), measurer};
};

// The window is given by two opposite corners in any order. Here the smaller x and y are 30 and 40
// mm, giving the origin (1701, 2268), and the extent is 120 x 60 mm. The three default objects
// take slots 0 to 2, which is why the first object of a drawing gets slot 3 in the tests below.
TEST(MetafileRecording, StartsWithTheWindowTransparentTextAndTheStandIns) {
    FakeMeasurer measurer;
    MetafileSurface s(ComputeMetaWindow({150, 40}, {30, 100}), MetaScale(15, 15), measurer);
    const auto lines = DumpLines(s.Finish());
    ASSERT_EQ(lines.size(), 1 + testing::kPrologueRecords + 1);
    EXPECT_THAT(
        std::vector<std::string>(lines.begin() + 1, lines.end()),
        ElementsAre("SETWINDOWORG (1701,2268)", "SETWINDOWEXT (6803,3402)", "SETBKMODE mode=1",
                    "SETTEXTCOLOR color=#000000",
                    "CREATEPENINDIRECT style=0 width=1 color=#000000 -> 0", "SELECTOBJECT 0",
                    "CREATEBRUSHINDIRECT style=0 color=#ffffff hatch=0 -> 1", "SELECTOBJECT 1",
                    StartsWith("CREATEFONTINDIRECT "), "SELECTOBJECT 2", "EOF"));
    EXPECT_EQ(s.window().extX, 6803);
}

TEST(MetafileRecording, UnitsAreTwipsAndTheFontScaleIsTheScreensTwipsPerPixel) {
    FakeMeasurer measurer;
    // The two scales differ so that a mix-up of the axes shows. They affect fonts only: 10.5 mm is
    // 595 twips in both directions.
    MetafileSurface s(MetaWindow{}, MetaScale(15, 12), measurer);
    EXPECT_EQ(s.ToDeviceX(10.5f), 595);
    EXPECT_EQ(s.ToDeviceY(10.5f), 595);
    EXPECT_FLOAT_EQ(s.FontScale(), 15);
    EXPECT_FLOAT_EQ(s.FontScaleY(), 12);
    EXPECT_EQ(s.traits().framePenWidth, 9);
    EXPECT_EQ(s.traits().negativeLtpWidthFactor, 5);
    EXPECT_DOUBLE_EQ(s.traits().circlePi, 3.1415927);
    EXPECT_TRUE(s.traits().legendLabelInNumberFace);
    EXPECT_FALSE(s.traits().fontPerText);
}

// Read from the raw bytes, so that a fault shared by our writer and our reader cannot hide.
TEST_F(Metafile, HeaderGivesTypeSizesAndObjectCountAndTheFileEndsInEof) {
    s.SetPen(kSolid, 1, kBlack);
    s.SetFill(kBlack);
    const std::vector<DevicePoint> pts(10, DevicePoint{5, 5});
    // The largest record of this file, ahead of the default font's 16 words, so it decides the
    // header's maximum.
    s.DrawPolygon(pts.data(), 10);
    s.ReleaseFill();
    s.ReleasePen();
    const auto b = s.Finish();
    ASSERT_EQ(b.size() % 2, 0u);
    EXPECT_EQ(Word16(b, 0), 1);      // in memory
    EXPECT_EQ(Word16(b, 2), 9);      // header words
    EXPECT_EQ(Word16(b, 4), 0x0300); // version
    // Sizes in the header count 16-bit words, not bytes.
    EXPECT_EQ(Word32(b, 6), b.size() / 2);
    EXPECT_EQ(Word16(b, 10), 5);   // three stand-ins, a pen and a brush at once
    EXPECT_EQ(Word32(b, 12), 24u); // the polygon: 3 + 1 + 10 points x 2
    EXPECT_EQ(Word16(b, 16), 0);
    // The closing record is its own length of three words, in 32 bits, followed by function number
    // 0.
    EXPECT_THAT(std::vector<std::uint8_t>(b.end() - 6, b.end()), ElementsAre(3, 0, 0, 0, 0, 0));
}

// Down the left side, along the bottom, up the right side and back along the top. The last point
// repeats the first, which closes the outline without a polygon and therefore without a fill.
TEST_F(Metafile, FramePathRunsDownFromTheTopLeftCorner) {
    s.DrawFrame(45, 30, 100, 60);
    EXPECT_THAT(Drawn(s),
                ElementsAre("MOVETO (2551,1701)", "LINETO (2551,5102)", "LINETO (8220,5102)",
                            "LINETO (8220,1701)", "LINETO (2551,1701)"));
}

TEST_F(Metafile, LineIsMoveToAndLineToInDeviceUnits) {
    s.DrawLine(10.5f, 45, 145, 30);
    EXPECT_THAT(Drawn(s), ElementsAre("MOVETO (595,2551)", "LINETO (8220,1701)"));
}

TEST_F(Metafile, BoxIsOnePolygonFromTheSmallerCornerAndIgnoresTheOutlineArgument) {
    // The corners come as (20, 10) and (10, 20) and have to be sorted into 10..20 on both axes,
    // 567 to 1134 twips. The red outline leaves no pen record behind: the polygon is drawn with
    // the pen and brush currently selected.
    s.DrawBox(20, 10, 10, 20, Rgb{255, 0, 0});
    EXPECT_THAT(Drawn(s), ElementsAre("POLYGON n=4 (567,567) (1134,567) (1134,1134) (567,1134)"));
}

// Vertex k stands at (k + 1) x 10 degrees, and since y grows downwards the angles run clockwise on
// the page. For k = 0, x = 5669.29 + 113.39 x cos 10 = 5780.95, rounded to 5781.
TEST_F(Metafile, CircleIsOnePolygonOf36VerticesStartingTenDegreesOn) {
    s.DrawCircle(100, 100, 2); // centre 5669.291, radius 113.386 twips
    const auto m = Parsed(s.Finish());
    const auto polygons = m.All(wmf::kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    const auto pts = polygons[0].Points();
    ASSERT_EQ(pts.size(), 36u);
    EXPECT_EQ(pts[0], (DevicePoint{5781, 5689}));  // 10 degrees
    EXPECT_EQ(pts[8], (DevicePoint{5669, 5783}));  // 90
    EXPECT_EQ(pts[17], (DevicePoint{5556, 5669})); // 180
    EXPECT_EQ(pts[26], (DevicePoint{5669, 5556})); // 270
    EXPECT_EQ(pts[35], (DevicePoint{5783, 5669})); // 360, by the rounded pi just short of it
}

TEST_F(Metafile, CircleOfRadiusZeroHas36CoincidingVertices) {
    // Takes centre and radius in device units, not mm. A zero radius is not treated specially: the
    // full polygon is written, with each vertex rounded to the same point.
    s.MetaCircle(500.4, 699.5, 0);
    const auto polygons = Parsed(s.Finish()).All(wmf::kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    EXPECT_EQ(polygons[0].Points(), std::vector<DevicePoint>(36, DevicePoint{500, 700}));
}

TEST_F(Metafile, LongPolylineIsSplitOverRecordsWithoutABreak) {
    std::vector<DevicePoint> pts;
    // All 70000 points differ, so one that is lost, doubled or out of order spoils the comparison
    // at the end.
    for (std::int32_t i = 0; i < 70000; ++i) pts.push_back({i % 10000, i / 10000});
    s.DrawPolyline(pts.data(), static_cast<std::int32_t>(pts.size()));
    const auto m = Parsed(s.Finish());
    const auto lines = m.All(wmf::kPolyline);
    // A record holds at most 32767 points and each further one starts by repeating a point. The
    // first covers 32767, the second takes this to 65533, and the third holds the remaining 4467
    // plus the repeated one.
    ASSERT_EQ(lines.size(), 3u);
    std::vector<DevicePoint> joined;
    for (const auto& r : lines) {
        const auto piece = r.Points();
        ASSERT_LE(piece.size(), 32767u);
        if (!joined.empty()) {
            EXPECT_EQ(piece.front(), joined.back()); // each piece goes on from the last point
            // Takes out the shared point, which the next piece brings again.
            joined.pop_back();
        }
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    EXPECT_EQ(joined, pts);
    // The point count fits into 16 bits but the record's length does not: 3 + 1 + 65534 = 65538
    // words.
    EXPECT_EQ(m.header.maxRecordWords, 3u + 1 + 2 * 32767); // more than 16 bits can hold
}

// 1000 mm are 56693 twips. Cut to 16 bits this would become -8843 and the line would turn back to
// the wrong side; clamped, it still leaves the page in the right direction.
TEST_F(Metafile, CoordinatesBeyondSixteenBitsAreClampedNotWrapped) {
    s.DrawLine(-1000, 0, 1000, 0);
    EXPECT_THAT(Drawn(s), ElementsAre("MOVETO (-32768,0)", "LINETO (32767,0)"));
}

struct PenCase {
    std::int16_t style;
    std::int32_t width;
    Rgb colour;
    const char* record;
};

TEST_F(Metafile, PenRecordsGiveStyleWidthAndColour) {
    // A width of 0 is written as 1. Styles are passed on unchanged even with a width above 1.
    const PenCase cases[] = {
        {kSolid, 9, kBlack, "CREATEPENINDIRECT style=0 width=9 color=#000000 -> 3"},
        {kDot, 1, Rgb{0, 0, 128}, "CREATEPENINDIRECT style=2 width=1 color=#000080 -> 3"},
        {kDashDotDot, 15, Rgb{255, 0, 0}, "CREATEPENINDIRECT style=4 width=15 color=#ff0000 -> 3"},
        {kNullPen, 1, Rgb{0, 128, 0}, "CREATEPENINDIRECT style=5 width=1 color=#008000 -> 3"},
        {kSolid, 0, kBlack, "CREATEPENINDIRECT style=0 width=1 color=#000000 -> 3"},
    };
    for (const auto& c : cases) {
        FakeMeasurer measurer;
        // A fresh surface for each case, so that the new pen is in slot 3 each time.
        MetafileSurface m(MetaWindow{}, MetaScale(15, 15), measurer);
        m.SetPen(c.style, c.width, c.colour);
        EXPECT_THAT(Drawn(m), ElementsAre(c.record, "SELECTOBJECT 3")) << c.record;
    }
    // The width is a point whose y is 0.
    s.SetPen(kSolid, 9, kBlack);
    const auto pens = Parsed(s.Finish()).All(wmf::kCreatePenIndirect);
    ASSERT_EQ(pens.size(), 2u);
    // Style, width, the unused y of the width, and the colour as two words.
    EXPECT_THAT(pens[1].words, ElementsAre(0, 9, 0, 0, 0));
}

// No colour means a hollow brush, which is still an object to be created and selected. As the
// first fill was not released, it stays in slot 3 and the second one nests in slot 4.
TEST_F(Metafile, FillIsASolidBrushOrAHollowOne) {
    s.SetFill(Rgb{0, 0, 255});
    s.SetFill(std::nullopt);
    EXPECT_THAT(Drawn(s), ElementsAre("CREATEBRUSHINDIRECT style=0 color=#0000ff hatch=0 -> 3",
                                      "SELECTOBJECT 3",
                                      "CREATEBRUSHINDIRECT style=1 color=#000000 hatch=0 -> 4",
                                      "SELECTOBJECT 4"));
}

// Settings of a kind nest like a stack. Releasing the inner pen selects slot 3 again and then
// deletes 4; releasing the outer one goes back to the default pen in slot 0. The freed slot 3 is
// then reused by the brush, whose own default is slot 1. Deleting first would remove an object
// still in use.
TEST_F(Metafile, ReleaseSelectsThePreviousObjectBeforeDeletingOurs) {
    s.SetPen(kSolid, 9, kBlack);
    s.SetPen(kDot, 1, kBlack);
    s.ReleasePen();
    s.ReleasePen();
    s.SetFill(kBlack);
    s.ReleaseFill();
    EXPECT_THAT(Drawn(s), ElementsAre(StartsWith("CREATEPENINDIRECT style=0"), "SELECTOBJECT 3",
                                      StartsWith("CREATEPENINDIRECT style=2"), "SELECTOBJECT 4",
                                      "SELECTOBJECT 3", "DELETEOBJECT 4", //
                                      "SELECTOBJECT 0", "DELETEOBJECT 3", //
                                      StartsWith("CREATEBRUSHINDIRECT"), "SELECTOBJECT 3",
                                      "SELECTOBJECT 1", "DELETEOBJECT 3"));
}

// The default objects are not ours to release, so surplus calls must leave them selected and
// undeleted.
TEST_F(Metafile, ReleaseWithoutASetWritesNothing) {
    s.ReleasePen();
    s.ReleaseFill();
    s.ReleaseTextFont();
    EXPECT_TRUE(Drawn(s).empty());
}

// Every object we create is deleted once, never while it is still selected, and the header's
// object count is exactly the table the records need (readers refuse a count too small).
TEST_F(Metafile, CreationsAndDeletionsBalanceAndTheHeaderCountsTheTable) {
    for (int slot = 0; slot < 3; ++slot) {
        s.SetPen(kSolid, 1, kBlack);
        s.SetFill(PaletteColour(slot));
        s.SelectTextFont(TextFont{"Arial", 10, 10, 0, ""});
        s.DrawText(10, 10, "x");
        s.SetPen(kDash, 1, kBlack); // nested: four of ours at once
        s.ReleasePen();
        s.ReleaseTextFont();
        s.ReleaseFill();
        s.ReleasePen();
    }
    // Replays the records with an object table like the one a player keeps, so the slot numbers
    // are checked against their use and not just against each other.
    const auto m = Parsed(s.Finish());
    std::map<std::uint16_t, std::uint16_t> kindOf;   // slot -> creating function
    std::map<std::uint16_t, std::uint16_t> selected; // kind -> selected slot
    std::vector<int> live;
    std::size_t creations = 0, deletions = 0, largest = 0;
    for (const auto& r : m.records) {
        switch (r.function) {
        case wmf::kCreatePenIndirect:
        case wmf::kCreateBrushIndirect:
        case wmf::kCreateFontIndirect: {
            // A new object takes the lowest free slot; only when none is free does the table grow.
            // The writer has to predict this number, as the creating record does not carry it.
            auto free = std::find(live.begin(), live.end(), 0);
            const auto slot = static_cast<std::uint16_t>(free - live.begin());
            if (free == live.end())
                live.push_back(1);
            else
                *free = 1;
            kindOf[slot] = r.function;
            // Measures the length of the table, which does not shrink after deletions. This is the
            // figure the header has to give.
            largest = std::max(largest, live.size());
            ++creations;
            break;
        }
        case wmf::kSelectObject:
            ASSERT_LT(r.U(0), live.size());
            ASSERT_TRUE(live[r.U(0)]) << "selects a deleted object";
            // Selecting an object replaces the one of the same kind, so each kind has one selected
            // slot at a time.
            selected[kindOf[r.U(0)]] = r.U(0);
            break;
        case wmf::kDeleteObject:
            ASSERT_LT(r.U(0), live.size());
            ASSERT_TRUE(live[r.U(0)]) << "deletes twice";
            ASSERT_NE(selected[kindOf[r.U(0)]], r.U(0)) << "deletes what is selected";
            live[r.U(0)] = 0;
            ++deletions;
            break;
        default:
            break;
        }
    }
    // Three defaults, then three rounds with two pens, a brush and a font each: 15 creations and
    // 12 deletions. At the deepest point the three defaults and four of ours exist together, hence
    // a table of 7.
    EXPECT_EQ(creations, 3 + 3 * 4u);
    EXPECT_EQ(deletions, creations - 3); // only the three stand-ins stay
    EXPECT_EQ(largest, 7u);
    EXPECT_EQ(m.header.objects, largest);
}

struct FontCase {
    double w;
    std::int32_t escapement;
    std::int16_t height, width;
};

TEST_F(Metafile, FontRecordAsksForACellOneAndAHalfTimesTheWidth) {
    // Height is 1.5 x w, and both numbers are rounded to the nearest whole one with halves going
    // to the even neighbour. Thus 16.5 becomes 16 but 19.5 becomes 20.
    const FontCase cases[] = {
        {10, 0, 15, 10},     // 15 x 10
        {11, 0, 16, 11},     // 16.5 goes to the even 16
        {13, 0, 20, 13},     // 19.5 goes to the even 20
        {10.5, 900, 16, 10}, // 15.75; the width's half goes to the even 10
        {240, 900, 360, 240},
    };
    for (const auto& c : cases) {
        FakeMeasurer measurer;
        MetafileSurface m(MetaWindow{}, MetaScale(15, 15), measurer);
        m.SelectTextFont(TextFont{"Arial", c.w, c.w / 15, c.escapement, ""});
        const auto fonts = Parsed(m.Finish()).All(wmf::kCreateFontIndirect);
        // The first font record is always the default font, so ours is the second.
        ASSERT_EQ(fonts.size(), 2u);
        const auto& f = fonts[1];
        EXPECT_EQ(f.S(0), c.height) << c.w;
        EXPECT_EQ(f.S(1), c.width) << c.w;
        EXPECT_EQ(f.S(2), c.escapement);
        EXPECT_EQ(f.S(3), 0);   // orientation
        EXPECT_EQ(f.S(4), 500); // weight
        // italic, underline, strike-out 0; Shift-JIS; precisions, quality, pitch and family 0
        EXPECT_THAT(f.Bytes(10, 8), ::testing::StrEq(std::string("\0\0\0\x80\0\0\0\0", 8)));
        EXPECT_EQ(f.Bytes(18, 6), std::string("Arial\0", 6));
        EXPECT_EQ(f.words.size(), 9u + 3); // the name is only as long as it needs, padded even
    }
}

// 31 bytes of the name and the closing zero fill the 32 bytes, that is 16 words after the 9 fixed
// ones.
TEST_F(Metafile, FaceNameIsCutToThirtyTwoBytesWithItsNul) {
    s.SelectTextFont(TextFont{std::string(40, 'F'), 10, 1, 0, ""});
    const auto fonts = Parsed(s.Finish()).All(wmf::kCreateFontIndirect);
    ASSERT_EQ(fonts.size(), 2u);
    EXPECT_EQ(fonts[1].words.size(), 9u + 16);
    EXPECT_EQ(fonts[1].Bytes(18, 32), std::string(31, 'F') + '\0');
}

TEST_F(Metafile, FaceNameAndTextAreCp932Bytes) {
    s.SelectTextFont(TextFont{"ＭＳ Ｐ明朝", 10, 1, 0, ""});
    s.DrawText(10.5f, 45, "日本語");
    // A character the code page lacks is written as a question mark, so the rest of the text
    // survives.
    s.DrawText(10.5f, 45, "a☃"); // no snowman in CP932
    const auto m = Parsed(s.Finish());
    EXPECT_EQ(wmf::FaceNameBytes(m.All(wmf::kCreateFontIndirect)[1]),
              "\x82\x6C\x82\x72 \x82\x6F\x96\xBE\x92\xA9");
    const auto texts = m.All(wmf::kTextOut);
    ASSERT_EQ(texts.size(), 2u);
    // The length counts bytes: three characters of two bytes each.
    EXPECT_EQ(texts[0].U(0), 6);
    EXPECT_EQ(wmf::TextOutBytes(texts[0]), "\x93\xFA\x96\x7B\x8C\xEA");
    EXPECT_EQ(wmf::TextOutBytes(texts[1]), "a?");
    EXPECT_THAT(Drawn(s), ::testing::Contains("TEXTOUT (595,2551) \"日本語\""));
}

TEST_F(Metafile, TextOutGivesItsByteLengthAndPadsToAnEvenLength) {
    s.DrawText(10.5f, 45, "abc");
    s.DrawText(0, 0, ""); // nothing for an empty text
    const auto texts = Parsed(s.Finish()).All(wmf::kTextOut);
    ASSERT_EQ(texts.size(), 1u);
    // length, "ab", "c" and a pad byte, then y and x
    EXPECT_THAT(texts[0].words, ElementsAre(3, 'a' | 'b' << 8, 'c', 2551, 595));
}

// Widths are asked for with the pixel width screenW, not with the twip width w. Both results come
// to 1.25 per character, so they do not tell the fonts apart; the recorded calls do. Four queries
// lead to only two calls, since a missing font and an empty text give 0 without measuring.
TEST_F(Metafile, TextWidthsAreTheScreensForTheInnermostFont) {
    EXPECT_FLOAT_EQ(s.TextWidth("10"), 0); // no font of ours selected
    s.SelectTextFont(TextFont{"ＭＳ Ｐ明朝", 240, 16, 0, "10"});
    s.SelectTextFont(TextFont{"ＭＳ Ｐゴシック", 120, 8, 900, ""});
    EXPECT_FLOAT_EQ(s.TextWidth("縦軸"), 2.5f);
    s.ReleaseTextFont();
    EXPECT_FLOAT_EQ(s.TextWidth("100"), 3.75f);
    EXPECT_FLOAT_EQ(s.TextWidth(""), 0);
    ASSERT_EQ(measurer.calls.size(), 2u);
    EXPECT_EQ(measurer.calls[0].face, "ＭＳ Ｐゴシック");
    EXPECT_DOUBLE_EQ(measurer.calls[0].cellWidthPx, 8);
    EXPECT_EQ(measurer.calls[0].escapement, 900);
    EXPECT_EQ(measurer.calls[1].face, "ＭＳ Ｐ明朝");
    EXPECT_DOUBLE_EQ(measurer.calls[1].cellWidthPx, 16);
    EXPECT_EQ(measurer.calls[1].text, "100");
}

// The header is 22 bytes, with the metafile following unchanged. The box gives corners rather than
// an extent: right is 1701 + 6803 = 8504, bottom 2268 + 3402 = 5670. All words are stored low byte
// first.
TEST(PlaceableMetafile, HeaderGivesTheWindowAsBoundingBoxAndItsChecksum) {
    FakeMeasurer measurer;
    const MetaWindow w = ComputeMetaWindow({150, 40}, {30, 100});
    MetafileSurface s(w, MetaScale(15, 15), measurer);
    const auto wmf = s.Finish();
    const auto file = PlaceableMetafile(wmf, w);
    ASSERT_EQ(file.size(), 22 + wmf.size());
    EXPECT_THAT(std::vector<std::uint8_t>(file.begin(), file.begin() + 22),
                ElementsAre(0xD7, 0xCD, 0xC6, 0x9A, // key
                            0, 0,                   // handle
                            0xA5, 0x06, 0xDC, 0x08, // left 1701, top 2268
                            0x38, 0x21, 0x26, 0x16, // right 8504, bottom 5670
                            0xA0, 0x05,             // 1440 units per inch
                            0, 0, 0, 0,             // reserved
                            0xD6, 0x6B));           // XOR of the ten words before
    EXPECT_TRUE(std::equal(wmf.begin(), wmf.end(), file.begin() + 22));
}

// Shows the numbers of the header in context. The largest record is the default font with 3 + 9 +
// 4 = 16 words, as its longer name takes a word more than ours. Four objects suffice, because the
// font moves into slot 3 after the pen has left it.
TEST(MetafileDump, ShowsAWholeSmallDrawing) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    s.SetPen(kSolid, 9, kBlack);
    s.DrawFrame(45, 30, 100, 60);
    s.ReleasePen();
    s.SelectTextFont(TextFont{"Arial", 10, 1, 0, ""});
    s.DrawText(45, 95, "T \"q\"");
    s.ReleaseTextFont();
    EXPECT_EQ(DumpMetafile(PlaceableMetafile(s.Finish(), s.window())),
              "PLACEABLE bbox=(0,0)-(11907,16840) inch=1440 checksum=ok\n"
              "HEADER type=1 words=9 version=0x0300 size=155 objects=4 maxrecord=16 members=0\n"
              "SETWINDOWORG (0,0)\n"
              "SETWINDOWEXT (11907,16840)\n"
              "SETBKMODE mode=1\n"
              "SETTEXTCOLOR color=#000000\n"
              "CREATEPENINDIRECT style=0 width=1 color=#000000 -> 0\n"
              "SELECTOBJECT 0\n"
              "CREATEBRUSHINDIRECT style=0 color=#ffffff hatch=0 -> 1\n"
              "SELECTOBJECT 1\n"
              "CREATEFONTINDIRECT height=0 width=0 escapement=0 orientation=0 weight=400 "
              "italic=0 underline=0 strikeout=0 charset=128 out=0 clip=0 quality=0 pitch=0 "
              "face=\"System\" -> 2\n"
              "SELECTOBJECT 2\n"
              "CREATEPENINDIRECT style=0 width=9 color=#000000 -> 3\n"
              "SELECTOBJECT 3\n"
              "MOVETO (2551,1701)\n"
              "LINETO (2551,5102)\n"
              "LINETO (8220,5102)\n"
              "LINETO (8220,1701)\n"
              "LINETO (2551,1701)\n"
              "SELECTOBJECT 0\n"
              "DELETEOBJECT 3\n"
              "CREATEFONTINDIRECT height=15 width=10 escapement=0 orientation=0 weight=500 "
              "italic=0 underline=0 strikeout=0 charset=128 out=0 clip=0 quality=0 pitch=0 "
              "face=\"Arial\" -> 3\n"
              "SELECTOBJECT 3\n"
              "TEXTOUT (2551,5386) \"T \\\"q\\\"\"\n"
              "SELECTOBJECT 2\n"
              "DELETEOBJECT 3\n"
              "EOF\n");
}

TEST(MetafileDump, RefusesBytesThatDoNotAddUp) {
    FakeMeasurer measurer;
    MetafileSurface s(MetaWindow{}, MetaScale(15, 15), measurer);
    auto bytes = s.Finish();
    // Six bytes are exactly the closing record, so what remains is still made of whole records and
    // only the size and the missing end give it away.
    EXPECT_THAT(DumpMetafile({bytes.begin(), bytes.end() - 6}), StartsWith("BAD "));
    // Without a placeable header in front, byte 6 is the low byte of the file size in words.
    bytes[6] += 1; // file size one word off
    EXPECT_THAT(DumpMetafile(bytes), StartsWith("BAD "));
}

} // namespace
} // namespace plova
