// Limits and bad inputs through whole passes: what the screen drawing says, and that the silent
// printer and metafile drawings finish with a sound picture and no word, in bounded memory.

#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "layout/number_format.h"
#include "metafile_test_support.h"
#include "model/curve.h"
#include "model/messages.h"
#include "model/text_codec.h"
#include "render/driver.h"
#include "render/metafile_surface.h"
#include "render/passes.h"
#include "render/recording_surface.h"
#include "render/screen_surface.h"
#include "render/wmf_reader.h"
#include "scratch_folder.h"

namespace plova {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

struct Message {
    std::string title, text;
    bool operator==(const Message&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Message& m) {
    return o << "[" << m.title << "] " << m.text;
}
class Recorder : public Reporter {
public:
    std::vector<Message> got;
    void Report(std::string_view title, std::string_view text) override {
        got.push_back({std::string(title), std::string(text)});
    }
};

// A format data file with the given value lines; numbers and titles on, one series line unless
// told otherwise.
struct Fmt {
    std::string l4 = "60,0,10,0,15,4,4,0", l6 = "50,0,10,0,5", l9 = "3,1,5,0", l11 = "3,1,5,0",
                l14 = "3,1,\"X\"", l16 = "3,1,\"Y\"", series = "0,1,2,0,0,0,5,\"L\"\r\n";
    std::string label = "label";
    std::string Bytes() const {
        std::string s;
        auto lab = [&](int n) { s += label + " " + std::to_string(n) + "\r\n"; };
        lab(1), lab(2), lab(3);
        s += l4 + "\r\n";
        lab(5);
        s += l6 + "\r\n";
        lab(7), lab(8);
        s += l9 + "\r\n";
        lab(10);
        s += l11 + "\r\n";
        lab(12), lab(13);
        s += l14 + "\r\n";
        lab(15);
        s += l16 + "\r\n";
        lab(17), lab(18);
        return s + series;
    }
};

const std::string kThreePoints = "3\r\n1,1\r\n2,4\r\n3,9\r\n";

// Resident memory in bytes: the current size, or the peak since the last reset; -1 where the
// system cannot tell.
long long StatusBytes(const char* key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key))) * 1024;
    return -1;
}
// Resets the peak to the current size and returns it (-1: no peak to be had).
long long ResetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear ? StatusBytes("VmRSS:") : -1;
}
long long PeakMemory() {
    return StatusBytes("VmHWM:");
}

class Limits : public ::testing::Test {
protected:
    testing::ScratchFolder scratch{"limits"};
    const std::filesystem::path& dir = scratch.path();
    std::string Write(const std::string& name, const std::string& bytes) {
        return scratch.Write(name, bytes);
    }
    SlotSet Slot(const std::string& format, const std::string& numeric,
                 const std::string& comment = "") {
        SlotSet s;
        s[0] = {format, numeric, comment};
        return s;
    }

    struct Screen {
        Recorder reporter;
        RecordingSurface surface;
        PlovaState st;
        PassResult result;
    };
    // The screen drawing (reporting) on the recording surface.
    void RunScreen(Screen& s, const SlotSet& set) {
        s.result = RunPass(s.st, s.surface, set, Mode::Reporting, s.reporter);
    }

    struct Silent {
        RecordingSurface printer{600 / 25.4f, 600 / 25.4f, 6.25f, 6.25f};
        std::vector<std::string> metafile; // dump lines of what was drawn
        PassResult printed, recorded;
        PlovaState st;
    };
    // The printer drawing (on a recording surface at printer resolution) and the metafile
    // drawing, both silent: no message may come, and the metafile must be a sound recording.
    void RunSilent(Silent& s, const SlotSet& set) {
        Recorder never;
        s.printed = RunPass(s.st, s.printer, set, Mode::Silent, never);
        testing::FakeMeasurer measurer;
        MetafileSurface meta(MetaWindow{}, MetaScale(15, 15), measurer);
        s.recorded = RunPass(s.st, meta, set, Mode::Silent, never);
        s.metafile = testing::Drawn(meta);
        EXPECT_TRUE(never.got.empty()) << never.got[0];
    }
};

std::size_t Count(const std::vector<std::string>& lines, std::string_view head) {
    std::size_t n = 0;
    for (const auto& l : lines) n += l.rfind(head, 0) == 0;
    return n;
}

// One bad value or file in a slot of its own, and what each drawing makes of it.
struct BadInput {
    const char* name;
    std::string format;  // empty: the good format file
    std::string numeric; // empty: three good points
    // What the screen says, with "PATH" standing for the format or numeric file's path.
    enum Title { FormatT, NumericT } title;
    std::function<std::string(const std::string& fmtPath, const std::string& numPath)> text;
    bool frameDrawn; // the frame came before the failure
    int seriesDrawn; // polylines of series drawn on the screen (before the failure)
};

TEST_F(Limits, OverflowsAndBadCountsBeforeAndAfterTheFirstPoint) {
    Fmt twoSeries;
    twoSeries.series = "0,1,2,0,0,0,5,\"a\"\r\n0,1,3,0,0,0,5,\"b\"\r\n";
    Fmt badSecondLine = twoSeries;
    badSecondLine.series = "0,1,2,0,0,0,5,\"a\"\r\n0,1,3,0,99999,0,5,\"b\"\r\n";
    auto fmtWith = [](auto change) {
        Fmt f;
        change(f);
        return f.Bytes();
    };
    const auto badBefore = [](bool inFormat) {
        return [inFormat](const std::string& f, const std::string& n) {
            return msg::BadValueBeforeData(inFormat ? f : n);
        };
    };
    const auto fixed = [](std::string_view t) {
        return [t](const std::string&, const std::string&) { return std::string(t); };
    };
    const std::vector<BadInput> cases = {
        // The format file, before any point: the file is named.
        {"I16 beyond 32767 (XLG)", fmtWith([](Fmt& f) { f.l4 = "60,0,10,40000,15,4,4,0"; }), "",
         BadInput::FormatT, badBefore(true), false, 0},
        {"I16 below -32768 (XND)", fmtWith([](Fmt& f) { f.l9 = "3,-32769,5,0"; }), "",
         BadInput::FormatT, badBefore(true), false, 0},
        {"F32 beyond the float range (XMX)", fmtWith([](Fmt& f) { f.l4 = "60,0,1e39,0,15,4,4,0"; }),
         "", BadInput::FormatT, badBefore(true), false, 0},
        {"F32 beyond the float range (YAxisLength)",
         fmtWith([](Fmt& f) { f.l6 = "-3.5e38,0,10,0,5"; }), "", BadInput::FormatT, badBefore(true),
         false, 0},
        {"I16 beyond 32767 in the first series line (IPL)",
         fmtWith([](Fmt& f) { f.series = "0,1,2,0,99999,1,5,\"L\"\r\n"; }), "", BadInput::FormatT,
         badBefore(true), true, 0},
        // The numeric file, before any point.
        {"count 2147483648 does not fit 32 bits", "", "2147483648\r\n1,1\r\n", BadInput::NumericT,
         badBefore(false), true, 0},
        {"count 2147483647", "", "2147483647\r\n1,1\r\n", BadInput::NumericT, fixed(msg::BadCount),
         true, 0},
        {"count 32768 is beyond the 16-bit point index", "", "32768\r\n1,1\r\n", BadInput::NumericT,
         fixed(msg::BadCount), true, 0},
        {"count -2147483648", "", "-2147483648\r\n", BadInput::NumericT, fixed(msg::BadCount), true,
         0},
        {"count 1e9 written as a float", "", "1e9\r\n1,1\r\n", BadInput::NumericT,
         fixed(msg::BadCount), true, 0},
        // From the first point on, every failure is the one read error.
        {"x beyond the float range at the first point", "", "2\r\n1e39,1\r\n2,2\r\n",
         BadInput::NumericT, fixed(msg::BadData), true, 0},
        {"y beyond the float range at the last point", "", "2\r\n1,1\r\n2,-1e39\r\n",
         BadInput::NumericT, fixed(msg::BadData), true, 0},
        {"second count does not fit 32 bits", twoSeries.Bytes(), kThreePoints + "9999999999\r\n",
         BadInput::NumericT, fixed(msg::BadData), true, 1},
        {"second series line's IPL beyond 32767", badSecondLine.Bytes(),
         kThreePoints + kThreePoints, BadInput::NumericT, fixed(msg::BadData), true, 1},
        {"the file ends inside the block", "", "5\r\n1,1\r\n2,2\r\n3,3\r\n4,4\r\n",
         BadInput::NumericT, fixed(msg::BadData), true, 0},
    };
    const std::string goodFormat = Fmt{}.Bytes();
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string f = Write("f.dat", c.format.empty() ? goodFormat : c.format);
        const std::string n = Write("n.dat", c.numeric.empty() ? kThreePoints : c.numeric);
        const SlotSet set = Slot(f, n);

        Screen screen;
        RunScreen(screen, set);
        EXPECT_EQ(screen.result.slotsEnded, 1);
        const std::string title =
            c.title == BadInput::FormatT ? " 1st Format Data Error" : " 1st Graph Data Error";
        EXPECT_EQ(screen.reporter.got, std::vector<Message>({{title, c.text(f, n)}}));
        EXPECT_EQ(screen.surface.All<RecFrame>().size(), c.frameDrawn ? 1u : 0u);
        const std::size_t lines = screen.surface.All<RecPolyline>().size();
        EXPECT_EQ(lines, static_cast<std::size_t>(c.seriesDrawn));

        // The silent drawings stop the slot at the same place, without a word.
        Silent silent;
        RunSilent(silent, set);
        EXPECT_EQ(silent.printed.slotsEnded, 1);
        EXPECT_EQ(silent.recorded.slotsEnded, 1);
        EXPECT_EQ(silent.printer.All<RecFrame>().size(), c.frameDrawn ? 1u : 0u);
        EXPECT_EQ(silent.printer.All<RecPolyline>().size(), lines);
        EXPECT_EQ(Count(silent.metafile, "POLYLINE"), lines);
        // No curve arrays were made for a block that was refused.
        EXPECT_LE(screen.st.gd.SeriesX.capacity(), 32769u);
    }
}

TEST_F(Limits, ValuesTooSmallForAFloatReadAsZero) {
    const std::string n = Write("n.dat", "3\r\n1e-50,1\r\n2,-1e-4000\r\n3,9\r\n");
    Screen screen;
    RunScreen(screen, Slot(Write("f.dat", Fmt{}.Bytes()), n));
    EXPECT_TRUE(screen.reporter.got.empty()) << screen.reporter.got[0];
    EXPECT_EQ(screen.st.gd.SeriesX[1], 0.0f);
    EXPECT_EQ(screen.st.gd.SeriesY[2], 0.0f);
}

TEST_F(Limits, CurveTooLargeIsRefusedWithoutMakingItsArrays) {
    // IPL 32767 through 32767 points would be a curve of about 1.07e9 points (8.6 GB of floats).
    Fmt f;
    f.series = "0,1,2,0,32767,1,5,\"L\"\r\n";
    std::string n = "32767\r\n";
    for (int i = 1; i <= 32767; ++i) n += std::to_string(i) + "," + std::to_string(i % 10) + "\r\n";
    const SlotSet set = Slot(Write("f.dat", f.Bytes()), Write("n.dat", n));
    ASSERT_GT(CurvePointCount(32767, 32767), kMaxCurvePoints);

    Screen screen;
    RunScreen(screen, set);
    EXPECT_EQ(screen.reporter.got,
              std::vector<Message>({{" 1st Graph Data Error", std::string(msg::BadCount)}}));
    EXPECT_EQ(screen.result.slotsEnded, 1);
    EXPECT_TRUE(screen.surface.All<RecPolyline>().empty());
    EXPECT_LE(screen.st.curve.CurveX.capacity(), std::size_t(kMaxCurvePoints) + 2);

    Silent silent;
    RunSilent(silent, set);
    EXPECT_EQ(silent.printed.slotsEnded, 1);
    EXPECT_TRUE(silent.printer.All<RecPolyline>().empty());
    EXPECT_EQ(Count(silent.metafile, "POLYLINE"), 0u);

    // The largest curve allowed is drawn: 32767 points with IPL 511 stays under the limit.
    Fmt big;
    big.series = "0,0,2,0,511,1,5,\"L\"\r\n";
    ASSERT_LE(CurvePointCount(32767, 511), kMaxCurvePoints);
    Screen drawn;
    RunScreen(drawn, Slot(Write("big.dat", big.Bytes()), Write("n.dat", n)));
    EXPECT_TRUE(drawn.reporter.got.empty()) << drawn.reporter.got[0];
    EXPECT_EQ(drawn.st.curve.M, CurvePointCount(32767, 511));
}

TEST_F(Limits, NegativeLtpOfAny16BitValueGivesAPenEveryDeviceTakes) {
    // LTP has no lower bound: -32768 asks for a line 32768 screen pixels wide (x 5 in the
    // metafile), which neither Qt nor a metafile pen can hold. The widest pen is drawn instead.
    Fmt f;
    f.series = "0,0,2,-32768,0,0,5,\"L\"\r\n";
    const SlotSet set = Slot(Write("f.dat", f.Bytes()), Write("n.dat", kThreePoints));
    Screen screen;
    RunScreen(screen, set);
    EXPECT_TRUE(screen.reporter.got.empty()) << screen.reporter.got[0];
    std::int32_t widest = 0;
    for (const RecPen& p : screen.surface.All<RecPen>()) widest = std::max(widest, p.width);
    EXPECT_EQ(widest, DrawSurface::kMaxPenWidth);
    Silent silent;
    RunSilent(silent, set);
    EXPECT_EQ(Count(silent.metafile, "CREATEPENINDIRECT style=0 width=32767 "), 1u);
    for (const std::string& l : silent.metafile)
        EXPECT_EQ(l.find("width=-"), std::string::npos) << l;
}

// Shapes whose device coordinates reach the 32-bit range: a circle at the right end of a
// frame a million kilometres long, and a square of 1e30 mm. Every real surface draws them
// without an integer overflow (the sanitizer build checks), and the square covers the sheet.
TEST_F(Limits, ShapesAtTheEndsOfTheIntegerRange) {
    struct Case {
        const char* name;
        std::string l4, series, point;
        bool coversTheSheet;
    } cases[] = {
        {"circle near 2^31 units", "1e9,0,10,0,12,10,10,0", "0,3,1,5,0,0,5,m\r\n", "10,5", false},
        {"square of 1e30 mm", "60,0,10,0,15,4,4,0", "2,1e30,1,5,0,0,5,m\r\n", "5,5", true},
        {"diamond of 1e30 mm", "60,0,10,0,15,4,4,0", "3,1e30,1,5,0,0,5,m\r\n", "5,5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fmt f;
        f.l4 = c.l4;
        f.series = c.series;
        const SlotSet files =
            Slot(Write("f.dat", f.Bytes()), Write("n.dat", "1\r\n" + c.point + "\r\n"));
        PlovaState st;
        NullReporter quiet;
        ScreenSurface screen(ScreenScale(15, 15), ScreenSurface::Pictures::PageOnly);
        RunPass(st, screen, files, Mode::Reporting, quiet);
        QImage printed(210, 297, QImage::Format_RGB32); // 25.4 dpi: a dot a millimetre
        printed.fill(Qt::white);
        {
            QPainter painter(&printed);
            RunPrinterPass(st, painter, PrinterScaleForDpi(15, 15, 25.4, 25.4), files);
        }
        const auto wmf =
            wmf::ReadMetafile(RecordMetafile(st, files, MetaWindow{}, MetaScale(15, 15)));
        ASSERT_TRUE(wmf.has_value());
        const QRgb white = qRgb(255, 255, 255);
        EXPECT_EQ(screen.Page().pixel(700, 1000) != white, c.coversTheSheet);
        EXPECT_EQ(printed.pixel(190, 280) != white, c.coversTheSheet);
    }
}

TEST_F(Limits, HugeDivisionCountsDrawABoundedGrid) {
    // A division count far beyond what the frame can show: at most one grid line per device unit
    // and a number per division that fits, so the drawing ends at once.
    for (const char* dv : {"1e9", "3.4e38", "32767.5", "2147483648"}) {
        for (bool onY : {false, true}) {
            SCOPED_TRACE(std::string(dv) + (onY ? " on Y" : " on X"));
            Fmt f;
            (onY ? f.l11 : f.l9) = std::string("3,1,") + dv + ",0";
            const SlotSet set = Slot(Write("f.dat", f.Bytes()), Write("n.dat", kThreePoints));
            Screen screen;
            RunScreen(screen, set);
            EXPECT_TRUE(screen.reporter.got.empty()) << screen.reporter.got[0];
            const std::size_t span = onY ? 50 * 4 : 60 * 4; // frame mm x 3.78 screen dots per mm
            EXPECT_LE(screen.surface.All<RecLine>().size(), span + 5 + 2);
            EXPECT_LE(screen.surface.All<RecText>().size(), kMaxAxisNumbers + 20);

            Silent silent;
            RunSilent(silent, set);
            const std::size_t twips = onY ? 50 * 57 : 60 * 57;
            EXPECT_LE(Count(silent.metafile, "LINETO"), twips + 12);
            EXPECT_LE(Count(silent.metafile, "TEXTOUT"), kMaxAxisNumbers + 20);
            EXPECT_LE(silent.printer.All<RecLine>().size(), (onY ? 50 : 60) * 24u + 12);
        }
    }
}

TEST_F(Limits, FilesThatCannotBeRead) {
    const std::string good = Write("f.dat", Fmt{}.Bytes());
    const std::string nums = Write("n.dat", kThreePoints);
    Fmt withComments; // CommentTextSize 4
    const std::string folder = (dir / "folder.dat").string();
    fs::create_directories(folder);
    const std::string missing = (dir / "missing.dat").string();
    const std::string oneLine = Write("one.dat", "a format file of one line\r\n");
    const std::string empty = Write("empty.dat", "");
    // A regular file that opens but fails on reading (EIO): stands for an unreadable file where
    // permissions do not stop this process (tests run as root).
    const std::string failsToRead = "/proc/self/mem";

    struct Case {
        const char* name;
        SlotSet set;
        std::vector<Message> screen;
        bool ended;
        std::size_t frames;
    };
    std::vector<Case> cases = {
        {"format is a folder",
         Slot(folder, nums),
         {{" 1st Format Data Error", msg::CannotOpenFormat(folder)}},
         true,
         0},
        {"format is missing",
         Slot(missing, nums),
         {{" 1st Format Data Error", msg::CannotOpenFormat(missing)}},
         true,
         0},
        {"format of one line",
         Slot(oneLine, nums),
         {{" 1st Format Data Error", msg::FormatTooShort(oneLine)}},
         true,
         0},
        {"format empty",
         Slot(empty, nums),
         {{" 1st Format Data Error", msg::FormatTooShort(empty)}},
         true,
         0},
        {"numeric is a folder",
         Slot(good, folder),
         {{" 1st Graph Data Error", msg::CannotOpenNumeric(folder)}},
         true,
         1},
        {"numeric is missing",
         Slot(good, missing),
         {{" 1st Graph Data Error", msg::CannotOpenNumeric(missing)}},
         true,
         1},
        {"numeric empty: no series", Slot(good, empty), {}, false, 1},
        {"comment is a folder",
         Slot(good, nums, folder),
         {{" 1st Format Data Error", msg::CannotOpenComment(folder)}},
         false,
         1},
        {"comment is missing",
         Slot(good, nums, missing),
         {{" 1st Format Data Error", msg::CannotOpenComment(missing)}},
         false,
         1},
    };
    if (fs::exists(failsToRead)) {
        cases.push_back({"format fails to read",
                         Slot(failsToRead, nums),
                         {{" 1st Format Data Error", msg::CannotOpenFormat(failsToRead)}},
                         true,
                         0});
        cases.push_back({"comment fails to read",
                         Slot(good, nums, failsToRead),
                         {{" 1st Format Data Error", msg::CannotOpenComment(failsToRead)}},
                         false,
                         1});
    }
    if (::geteuid() != 0) {
        const std::string locked = Write("locked.dat", Fmt{}.Bytes());
        ::chmod(locked.c_str(), 0);
        cases.push_back({"format without read permission",
                         Slot(locked, nums),
                         {{" 1st Format Data Error", msg::CannotOpenFormat(locked)}},
                         true,
                         0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen screen;
        RunScreen(screen, c.set);
        EXPECT_EQ(screen.reporter.got, c.screen);
        EXPECT_EQ(screen.result.slotsEnded, c.ended ? 1 : 0);
        EXPECT_EQ(screen.surface.All<RecFrame>().size(), c.frames);
        Silent silent;
        RunSilent(silent, c.set);
        EXPECT_EQ(silent.printer.All<RecFrame>().size(), c.frames);
        EXPECT_EQ(silent.printed.slotsEnded, c.ended ? 1 : 0);
    }
}

TEST_F(Limits, FileChangedOrGoneBetweenTheScreenAndThePrint) {
    const std::string f = Write("f.dat", Fmt{}.Bytes());
    const std::string n = Write("n.dat", kThreePoints);
    const std::string c = Write("c.txt", "comment\r\n");
    const SlotSet set = Slot(f, n, c);
    SlotSet two = set;
    two[1] = {Write("f2.dat", Fmt{}.Bytes()), Write("n2.dat", kThreePoints), ""};

    struct Change {
        const char* name;
        std::function<void()> apply;
        std::size_t frames, polylines; // on the printer, set A and B
    };
    const std::vector<Change> changes = {
        {"numeric file removed", [&] { fs::remove(n); }, 2, 1},
        {"format file removed", [&] { fs::remove(f); }, 1, 1},
        {"comment file removed", [&] { fs::remove(c); }, 2, 2},
        {"format now XMN = XMX",
         [&] {
             Fmt e;
             e.l4 = "60,5,5,0,15,4,4,0";
             Write("f.dat", e.Bytes());
         },
         2, 1},
        {"format now YMN > YMX with huge values",
         [&] {
             Fmt e;
             e.l6 = "50,3e38,-3e38,0,5";
             Write("f.dat", e.Bytes());
         },
         2, 2},
    };
    for (const Change& ch : changes) {
        SCOPED_TRACE(ch.name);
        Write("f.dat", Fmt{}.Bytes());
        Write("n.dat", kThreePoints);
        Write("c.txt", "comment\r\n");
        // One state through both passes, as in the program: the screen, then the printer.
        PlovaState st;
        Recorder screenSays, silentSays;
        RecordingSurface screen;
        EXPECT_EQ(RunPass(st, screen, two, Mode::Reporting, screenSays).slotsEnded, 0);
        EXPECT_TRUE(screenSays.got.empty());
        ch.apply();
        RecordingSurface printer{600 / 25.4f, 600 / 25.4f, 6.25f, 6.25f};
        RunPass(st, printer, two, Mode::Silent, silentSays);
        testing::FakeMeasurer measurer;
        MetafileSurface meta(MetaWindow{}, MetaScale(15, 15), measurer);
        RunPass(st, meta, two, Mode::Silent, silentSays);
        EXPECT_FALSE(testing::Drawn(meta).empty());
        EXPECT_TRUE(silentSays.got.empty()) << silentSays.got[0];
        EXPECT_EQ(printer.All<RecFrame>().size(), ch.frames);
        EXPECT_EQ(printer.All<RecPolyline>().size(), ch.polylines);
        // Only slot B remains whole; nothing of slot A's series lands outside its frame.
        for (const RecPolyline& p : printer.All<RecPolyline>())
            for (const DevicePoint& pt : p.pts) {
                EXPECT_GE(pt.x, 0);
                EXPECT_LE(pt.x, 210 * 24);
            }
    }
}

TEST_F(Limits, BytesThatAreNeitherUtf8NorCp932AndNulBytes) {
    // 0x80, 0xA0 and 0xFD..0xFF are no character of CP932; "\x82" leads a pair cut by the quote.
    const std::string junk = "\x80\xFF\xFE\xA0\xFD\x82";
    Fmt f;
    f.l14 = "3,1,\"X" + junk + "\"";
    f.label = "label " + junk;
    f.series = "0,1,2,0,0,0,5,\"L\0L\"\r\n"s;
    Fmt nul;
    nul.l9 = "3,1\0,5,0"s; // "1\0" is no number: XND reads as 0
    const std::string numeric = "3\r\n1,1\r\n2,\0"
                                "4\r\n3,9\r\n"s;
    const std::string comment = "ok " + junk + "\r\n" + "a\0b\r\n"s;
    const SlotSet set =
        Slot(Write("f.dat", f.Bytes()), Write("n.dat", numeric), Write("c.txt", comment));
    SlotSet slotsNul = Slot(Write("nul.dat", nul.Bytes()), Write("n2.dat", kThreePoints));

    Screen screen;
    RunScreen(screen, set);
    EXPECT_TRUE(screen.reporter.got.empty()) << screen.reporter.got[0];
    EXPECT_EQ(screen.st.gd.SeriesY[2], 0.0f); // "\0" "4" is not a number
    EXPECT_EQ(screen.st.gd.SeriesY[3], 9.0f);
    // Whatever the bytes, what reaches a surface is sound UTF-8.
    for (const RecText& t : screen.surface.All<RecText>())
        EXPECT_TRUE(IsValidUtf8(t.text)) << t.text;
    EXPECT_EQ(screen.st.ss.SeriesLabel, "L\0L"s);

    Silent silent;
    RunSilent(silent, set);
    EXPECT_EQ(silent.printed.slotsEnded, 0);
    EXPECT_GE(Count(silent.metafile, "TEXTOUT"), 3u);

    Screen nulScreen;
    RunScreen(nulScreen, slotsNul);
    EXPECT_TRUE(nulScreen.reporter.got.empty()) << nulScreen.reporter.got[0];
    EXPECT_EQ(nulScreen.st.fd.XND, 0);
    EXPECT_EQ(nulScreen.st.fd.XDV, 5.0f);
}

TEST_F(Limits, BytesThatAreNeitherUtf8NorCp932OnTheRealScreen) {
    Fmt f;
    f.l14 = "3,1,\"X\x80\xFF\xFE\"";
    const SlotSet set = Slot(Write("f.dat", f.Bytes()), Write("n.dat", kThreePoints),
                             Write("c.txt", "a\0b\x80\xFF\r\n"s));
    ScreenSurface screen(ScreenScale(15, 15));
    PlovaState st;
    Recorder says;
    EXPECT_EQ(RunPass(st, screen, set, Mode::Reporting, says).slotsEnded, 0);
    EXPECT_TRUE(says.got.empty()) << says.got[0];
    EXPECT_EQ(st.fd.XTitle.substr(0, 1), "X");
    EXPECT_TRUE(IsValidUtf8(st.fd.XTitle));
    // Something dark was drawn below the frame: the title and the comment line.
    const QImage& page = screen.Page();
    const int frameBottom = static_cast<int>((15 + 50) * 56.69291f / 15);
    int dark = 0;
    for (int y = frameBottom + 2; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
}

TEST_F(Limits, MegabyteCommentLineStopsAtTheBottomOfThePage) {
    Fmt f; // CommentTextSize 4
    const SlotSet set = Slot(Write("f.dat", f.Bytes()), Write("n.dat", kThreePoints),
                             Write("c.txt", std::string(1 << 20, 'x') + "\r\nnext\r\n"));
    Screen screen;
    RunScreen(screen, set);
    EXPECT_TRUE(screen.reporter.got.empty()) << screen.reporter.got[0];
    const auto texts = screen.surface.All<RecText>();
    ASSERT_FALSE(texts.empty());
    // The page runs past 279 mm (the page check then withholds printing); no cell starts below it.
    EXPECT_GT(screen.st.DrawnBottom, 279);
    const float lh = 1.5f * 2 * 4 / (56.69291f / 15);
    EXPECT_LT(texts.back().y - lh / 2, 297.0f);
    EXPECT_LT(texts.size(), 200u);
    Silent silent;
    RunSilent(silent, set);
    EXPECT_LT(Count(silent.metafile, "TEXTOUT"), 200u);
}

TEST_F(Limits, CommentSizeNearZeroDrawsAtMostTenThousandLines) {
    // Lines 1e-30 mm apart never reach the page's bottom (y does not even move); lines 0.001 mm
    // apart would take 150 000 lines to get there. Both stop at 10 000 lines.
    std::string lines;
    for (int i = 0; i < 200000; ++i) lines += "x\r\n";
    const std::string c = Write("c.txt", lines);
    for (const char* size : {"1e-30", "0.001"}) {
        SCOPED_TRACE(size);
        Fmt f;
        f.l4 = std::string("60,0,10,0,15,4,") + size + ",0";
        const SlotSet set = Slot(Write("f.dat", f.Bytes()), Write("n.dat", kThreePoints), c);
        Screen screen;
        RunScreen(screen, set);
        EXPECT_TRUE(screen.reporter.got.empty()) << screen.reporter.got[0];
        std::size_t texts = 0;
        for (const RecText& t : screen.surface.All<RecText>()) texts += t.text == "x";
        EXPECT_EQ(texts, 10000u);
        Silent silent;
        RunSilent(silent, set);
        std::size_t printed = 0;
        for (const RecText& t : silent.printer.All<RecText>()) printed += t.text == "x";
        EXPECT_EQ(printed, 10000u);
    }
}

TEST_F(Limits, HugeCommentLineTitleAndNumberItemsTakeBoundedMemory) {
    // Endless items: 64 MiB each, no separator. Numbers are refused as not fitting their type,
    // texts keep their first 64 KiB, comment files are read to four.
    const std::string endless(64 << 20, '7');
    Fmt title;
    title.l16 = "3,1," + endless;
    struct Case {
        const char* name;
        SlotSet set;
        std::vector<Message> screen;
    };
    const std::string good = Write("f.dat", Fmt{}.Bytes());
    const std::string hugeTitle = Write("title.dat", title.Bytes());
    const std::string hugeX = Write("x.dat", "1\r\n" + endless + ",1\r\n");
    const std::string hugeCount = Write("count.dat", endless + "\r\n1,1\r\n");
    const std::string hugeComment = Write("c.txt", endless);
    const std::string nums = Write("n.dat", kThreePoints);
    const std::vector<Case> cases = {
        {"title", Slot(hugeTitle, nums), {}},
        {"x value", Slot(good, hugeX), {{" 1st Graph Data Error", std::string(msg::BadData)}}},
        {"count",
         Slot(good, hugeCount),
         {{" 1st Graph Data Error", msg::BadValueBeforeData(hugeCount)}}},
        {"comment", Slot(good, nums, hugeComment), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const long long base = ResetPeakMemory();
        Screen screen;
        RunScreen(screen, c.set);
        EXPECT_EQ(screen.reporter.got, c.screen);
        if (base >= 0) {
            EXPECT_LT(PeakMemory() - base, 48ll << 20) << "peak resident bytes";
        }
        EXPECT_LE(screen.st.fd.YTitle.size(), 64u << 10);
    }
}

TEST_F(Limits, GigabyteNumericFileIsReadOnlyAsFarAsTheSeriesLinesGo) {
    // 1 GiB: a block of 32767 points, then the same block again and again. One series line
    // reads the first block only; a count of 1e9 is refused before anything is read.
    std::string block = "32767\r\n";
    for (int i = 1; i <= 32767; ++i)
        block += std::to_string(i) + ".5," + std::to_string(i % 97) + "\r\n";
    const fs::path big = dir / "big.dat";
    {
        std::ofstream out(big, std::ios::binary);
        for (std::size_t written = 0; written < (std::size_t{1} << 30); written += block.size())
            out << block;
    }
    ASSERT_GE(fs::file_size(big), std::size_t{1} << 30);
    Fmt f;
    f.l4 = "60,0,40000,0,15,4,0,0";
    f.l6 = "50,0,100,0,5";
    const SlotSet set = Slot(Write("f.dat", f.Bytes()), big.string());
    const long long base = ResetPeakMemory();
    Screen screen;
    RunScreen(screen, set);
    EXPECT_TRUE(screen.reporter.got.empty()) << screen.reporter.got[0];
    EXPECT_EQ(screen.st.gd.PointCount, 32767);
    EXPECT_EQ(screen.st.gd.SeriesX[32767], 32767.5f);
    EXPECT_EQ(screen.surface.All<RecPolyline>().size(), 1u);
    if (base >= 0) {
        EXPECT_LT(PeakMemory() - base, 48ll << 20) << "peak resident bytes";
    }

    // The same gigabyte behind a count of a thousand million.
    {
        std::fstream io(big, std::ios::in | std::ios::out | std::ios::binary);
        io << "1000000000\r\n";
    }
    Screen refused;
    RunScreen(refused, set);
    EXPECT_EQ(refused.reporter.got,
              std::vector<Message>({{" 1st Graph Data Error", std::string(msg::BadCount)}}));
    Silent silent;
    RunSilent(silent, set);
    EXPECT_EQ(silent.printed.slotsEnded, 1);
    fs::remove(big);
}

} // namespace
} // namespace plova
