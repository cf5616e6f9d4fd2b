// The passes on the run's records: what a slot ended early does not reach is what the slot or
// pass before left, on every surface, as the desktop program and plova render run them.

#include "render/passes.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "model/messages.h"
#include "render/screen_surface.h"
#include "render/wmf_reader.h"
#include "render/wmf_records.h"
#include "scratch_folder.h"

namespace plova {
namespace {

// Frame 60 x 50 mm, 5 mm below the row, X numbers below it, comments of size 4.
std::string Format() {
    std::string s = "label 1\r\nlabel 2\r\nlabel 3\r\n";
    s += "60,0,10,0,15,4,4,0\r\n";
    s += "label 5\r\n50,0,10,0,5\r\nlabel 7\r\nlabel 8\r\n3,1,5,0\r\nlabel 10\r\n0,1,5,0\r\n";
    s += "label 12\r\nlabel 13\r\n0,1,\"X\"\r\nlabel 15\r\n0,1,\"Y\"\r\nlabel 17\r\nlabel 18\r\n";
    return s + "0,1,2,0,0,1,5,\"a\"\r\n";
}
// The same file cut after its line 4: the comment size is read, the frame's place is not.
std::string CutAfterLine4() {
    const std::string f = Format();
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) at = f.find("\r\n", at) + 2;
    return f.substr(0, at);
}

const ScaleFactors kMeta = MetaScale(15, 15);
constexpr double kPrinterDpi = 150;

class Passes : public ::testing::Test {
protected:
    testing::ScratchFolder scratch{"passes"};
    const std::filesystem::path& dir = scratch.path();
    std::string Write(const std::string& name, const std::string& bytes) {
        return scratch.Write(name, bytes);
    }

    void Screen(PlovaState& st, const SlotSet& files) {
        ScreenSurface screen(ScreenScale(15, 15), ScreenSurface::Pictures::PageOnly);
        NullReporter quiet;
        RunPass(st, screen, files, Mode::Reporting, quiet);
    }

    // The y (twips) of the metafile's text "comment".
    static std::optional<int> CommentYTwips(PlovaState& st, const SlotSet& files) {
        const auto wmf = wmf::ReadMetafile(RecordMetafile(st, files, MetaWindow{}, kMeta));
        if (!wmf) return std::nullopt;
        for (const wmf::Record& r : wmf->All(wmf::kTextOut)) {
            if (wmf::TextOutBytes(r) != "comment") continue;
            return r.S(1 + (r.U(0) + 1) / 2);
        }
        return std::nullopt;
    }

    // The topmost row with ink on the printed page, in mm.
    static std::optional<double> PrintedInkTopMm(PlovaState& st, const SlotSet& files) {
        const int w = RoundHalfEven(210 / 25.4 * kPrinterDpi);
        const int h = RoundHalfEven(297 / 25.4 * kPrinterDpi);
        QImage page(w, h, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter painter(&page);
            RunPrinterPass(st, painter, PrinterScaleForDpi(15, 15, kPrinterDpi, kPrinterDpi),
                           files);
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (qGray(page.pixel(x, y)) < 128) return y * 25.4 / kPrinterDpi;
        return std::nullopt;
    }
};

// Comment cell height of size 4 in mm: 1.5 x 8 screen pixels at 15 twips per pixel.
const double kCommentCellMm = 1.5 * 8 * 15 / 56.69291;

TEST_F(Passes, ASlotEndedEarlyKeepsWhereTheDrawingBeforeLeftItsComments) {
    struct Case {
        const char* name;
        bool screenFirst;   // the screen drew the whole file before it was cut
        bool metafile;      // the pass after the cut: metafile, else printer
        bool expectCarried; // the comments stand below the frame the screen drew
    } cases[] = {
        {"screen then metafile", true, true, true},
        {"screen then print", true, false, true},
        {"metafile on fresh records", false, true, false},
        {"print on fresh records", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlotSet files;
        files[0] = {Write("f.dat", Format()), Write("n.dat", "2\r\n1,1\r\n5,5\r\n"),
                    Write("c.txt", "comment\r\n")};
        PlovaState st;
        float carried = 0;
        if (c.screenFirst) {
            Screen(st, files);
            carried = st.edges.CommentTop;
            ASSERT_GT(carried, 60); // below the frame at 15..65 mm and its numbers
        }
        Write("f.dat", CutAfterLine4());
        const double expectMm = (c.expectCarried ? carried : 0) + kCommentCellMm / 2;
        if (c.metafile) {
            const std::optional<int> y = CommentYTwips(st, files);
            ASSERT_TRUE(y.has_value());
            EXPECT_NEAR(*y / 56.69291, expectMm, 0.05);
        } else {
            const std::optional<double> top = PrintedInkTopMm(st, files);
            ASSERT_TRUE(top.has_value());
            // The first ink of the line lies inside its cell.
            EXPECT_GT(*top, expectMm - kCommentCellMm / 2 - 0.2);
            EXPECT_LT(*top, expectMm + kCommentCellMm / 2);
        }
        EXPECT_EQ(st.edges.CommentTop, c.expectCarried ? carried : 0);
    }
}

TEST_F(Passes, ASlotEndedEarlyKeepsTheSlotBeforeIt) {
    // Slot C is cut after its line 4: its comments go where slot A's would have gone.
    SlotSet onlyA, both;
    onlyA[0] = {Write("a.dat", Format()), "", ""};
    both = onlyA;
    both[2] = {Write("c.dat", CutAfterLine4()), "", Write("c.txt", "comment\r\n")};
    PlovaState a;
    RecordMetafile(a, onlyA, MetaWindow{}, kMeta);
    PlovaState st;
    const std::optional<int> y = CommentYTwips(st, both);
    ASSERT_TRUE(y.has_value());
    EXPECT_NEAR(*y / 56.69291, a.edges.CommentTop + kCommentCellMm / 2, 0.05);
}

} // namespace
} // namespace plova
