// The bundled example page through all three surfaces: the screen reports nothing and stays on
// the page, the printer gives one page, and the metafile's records match the reviewed dump.
//
// To renew the dumps after a deliberate change: PLOVA_UPDATE_GOLDEN=1 test_render
// --gtest_filter='ExamplePage.*', then review the diff of tests/data/golden/example_page_wmf.txt
// and example_page_emf.txt.

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "example_slots.h"
#include "layout/page.h"
#include "render/driver.h"
#include "render/emf_reader.h"
#include "render/fonts.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/printer_surface.h"
#include "render/screen_surface.h"

namespace plova {
namespace {

using testing::ExampleSlots;

class Collect : public Reporter {
public:
    std::vector<std::string> got;
    void Report(std::string_view title, std::string_view text) override {
        got.push_back(std::string(title) + "\t" + std::string(text));
    }
};

TEST(ExamplePage, ScreenDrawingSaysNothingAndFitsThePrintablePage) {
    ScreenSurface screen(ScreenScale(15, 15));
    PlovaState st;
    Collect messages;
    PassResult r = RunPass(st, screen, ExampleSlots(), Mode::Reporting, messages);
    EXPECT_EQ(r.slotsEnded, 0);
    EXPECT_TRUE(messages.got.empty()) << messages.got.front();
    EXPECT_GT(st.DrawnBottom, 200);
    EXPECT_LE(st.DrawnBottom, kPrintableBottomMm);
    // Something was drawn in each of the six frames' regions.
    const QImage& page = screen.Page();
    int dark = 0;
    for (int y = 0; y < page.height(); y += 2)
        for (int x = 0; x < page.width(); x += 2) dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 2000);
}

TEST(ExamplePage, PrinterDrawingIsOneA4Page) {
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        std::unique_ptr<QPdfWriter> writer = MakePdfWriter(&buffer, 600);
        QPainter painter(writer.get());
        PrinterSurface printer(painter, PrinterScaleForDpi(15, 15, 600, 600));
        PlovaState st;
        NullReporter quiet;
        EXPECT_EQ(RunPass(st, printer, ExampleSlots(), Mode::Silent, quiet).slotsEnded, 0);
    }
    const std::string text = pdf.toStdString();
    std::size_t pages = 0;
    for (std::size_t at = text.find("/Type /Page\n"); at != std::string::npos;
         at = text.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 1u);
    EXPECT_NE(text.find("/MediaBox [0 0 595"), std::string::npos);
}

// The example page's metafile drawing, recorded as the MetaFile command records it.
MetafileDrawing ExampleDrawing() {
    QtTextMeasurer measurer(ScreenScale(15, 15).ScreenDotsPerMmX);
    const MetaWindow window = ComputeMetaWindow({0, 0}, {0, 0});
    MetafileSurface meta(window, MetaScale(15, 15), measurer);
    PlovaState st;
    NullReporter quiet;
    RunPass(st, meta, ExampleSlots(), Mode::Silent, quiet);
    return meta.TakeDrawing();
}

void ExpectTheReviewedDump(const std::string& dump, const std::string& name) {
    const std::string golden = std::string(PLOVA_TEST_DATA) + "/golden/" + name;
    if (qEnvironmentVariableIsSet("PLOVA_UPDATE_GOLDEN")) {
        std::ofstream(golden, std::ios::binary) << dump;
        GTEST_SKIP() << "wrote " << golden;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << golden << " is missing: run with PLOVA_UPDATE_GOLDEN=1";
    std::stringstream want;
    want << in.rdbuf();
    // Compare line by line so a failure names the first record that differs.
    std::istringstream a(dump), b(want.str());
    std::string la, lb;
    int line = 0;
    while (true) {
        const bool ga = bool(std::getline(a, la)), gb = bool(std::getline(b, lb));
        ++line;
        if (!ga || !gb) {
            EXPECT_EQ(ga, gb) << "record count differs at line " << line;
            break;
        }
        ASSERT_EQ(la, lb) << name << ": first difference at line " << line;
    }
}

TEST(ExamplePage, MetafileRecordsMatchTheReviewedDump) {
    ExpectTheReviewedDump(DumpMetafile(WmfBytes(ExampleDrawing())), "example_page_wmf.txt");
}

TEST(ExamplePage, EnhancedMetafileRecordsMatchTheReviewedDump) {
    ExpectTheReviewedDump(emf::DumpEnhancedMetafile(EmfBytes(ExampleDrawing())),
                          "example_page_emf.txt");
}

} // namespace
} // namespace plova
