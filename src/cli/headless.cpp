#include "cli/headless.h"

#include <QGuiApplication>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>

#include "app/clipboard_export.h"
#include "app/desktop.h"
#include "app/saved_slot_set.h"
#include "model/messages.h"
#include "model/preread_files.h"
#include "render/driver.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/passes.h"
#include "render/screen_surface.h"

namespace plova {

namespace {

// Exit statuses.
constexpr int kDrawn = 0, kSlotEnded = 1, kNotWritten = 3;

// Prints each message as one line TITLE<TAB>TEXT.
class LineReporter final : public Reporter {
public:
    explicit LineReporter(std::ostream& out) : out_(out) {}
    void Report(std::string_view title, std::string_view text) override {
        out_ << title << '\t' << text << '\n';
        out_.flush();
    }

private:
    std::ostream& out_;
};

// Headless commands need fonts and images, not a display.
std::unique_ptr<QGuiApplication> MakeGuiApp() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt warns on every start without a runtime folder; make the one it would use, quietly.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
        if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST)
            setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    static int argc = 1;
    static char name[] = "plova";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// Standard input and FIFOs among the slot files, read once before the drawings read them.
bool PrereadPipes(const CommandLine& cl, std::string& error) {
    for (const SlotSet& page : cl.pages)
        for (const SlotFiles& f : page)
            for (const std::string* path : {&f.format, &f.numeric, &f.comment})
                if (!PrereadIfPipe(*path, error)) return false;
    return true;
}

// One page's screen drawing, and the part of the page its outputs show.
struct ScreenRun {
    std::unique_ptr<ScreenSurface> screen;
    PassResult result;
    bool pageOverflows = false;
    MetaWindow area; // the whole page unless cropped
};

// The drawn ink of the screen picture plus 2 mm, within the page; the whole page when blank.
MetaWindow InkArea(const QImage& picture, float tppX, float tppY) {
    const QImage page = picture.convertToFormat(QImage::Format_RGB32);
    int left = page.width(), right = -1, top = page.height(), bottom = -1;
    for (int y = 0; y < page.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            if ((row[x] & 0xFFFFFFu) == 0xFFFFFFu) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return MetaWindow{};
    const double margin = 2.0 * double(kTwipsPerMm);
    auto edge = [&](double twips, std::int32_t limit) {
        return std::clamp(RoundHalfEven(twips), std::int32_t{0}, limit);
    };
    MetaWindow w;
    w.orgX = edge(left * double(tppX) - margin, kPageWidthTwips);
    w.orgY = edge(top * double(tppY) - margin, kPageHeightTwips);
    w.extX = edge((right + 1) * double(tppX) + margin, kPageWidthTwips) - w.orgX;
    w.extY = edge((bottom + 1) * double(tppY) + margin, kPageHeightTwips) - w.orgY;
    return w;
}

ScreenRun RunScreen(const SlotSet& slotSet, const CommandLine& cl, std::ostream& out) {
    ScreenRun run;
    const float tpp = TwipsPerPixel(cl.screenDpi);
    run.screen = std::make_unique<ScreenSurface>(tpp, tpp, /*withVirtualCanvas=*/false);
    LineReporter reporter(out);
    PlovaState st; // each page is drawn as a run of its own
    run.result = RunPass(st, *run.screen, slotSet, Mode::Reporting, reporter);
    if (st.DrawnBottom > kPrintableBottomMm) {
        run.pageOverflows = true;
        reporter.Report(msg::PageOverflowTitle, msg::PageOverflow);
    }
    if (cl.select)
        run.area = ComputeMetaWindow(cl.select->first, cl.select->second);
    else if (cl.tight)
        run.area = InkArea(run.screen->Page(), tpp, tpp);
    return run;
}

// Every page's screen drawing, its messages on `out`; stderr names the page when there are more.
std::vector<ScreenRun> RunScreens(const CommandLine& cl, std::ostream& out) {
    std::vector<ScreenRun> runs;
    for (std::size_t i = 0; i < cl.pages.size(); ++i) {
        if (cl.pages.size() > 1) {
            out.flush();
            std::cerr << "plova: page " << i + 1 << " of " << cl.pages.size() << std::endl;
        }
        runs.push_back(RunScreen(cl.pages[i], cl, out));
    }
    return runs;
}

std::unique_ptr<OutputSink> OpenSink(const std::string& path, std::string& error) {
    return path == "-" ? OutputSink::ToStandardOutput() : OutputSink::ToFile(path, error);
}

// The printer drawing of the area at `dpi`, anti-aliased, as a picture.
QImage RasterPage(const SlotSet& slotSet, const CommandLine& cl, const MetaWindow& area,
                  std::string& error) {
    const double dpi = *cl.rasterDpi;
    const QRect dots = AreaDots(area, dpi);
    // The whole page is the A4 sheet in whole pixels (2480 x 3508 at 300 dpi), a crop its dots.
    const bool whole = area.orgX == 0 && area.orgY == 0 && area.extX == kPageWidthTwips &&
                       area.extY == kPageHeightTwips;
    const QSize sheet(int(std::lround(210 / 25.4 * dpi)), int(std::lround(297 / 25.4 * dpi)));
    QImage image(whole ? sheet : dots.size(), QImage::Format_RGB32);
    if (image.isNull()) {
        error = "no memory for a picture of " + std::to_string(dots.width()) + " x " +
                std::to_string(dots.height()) + " pixels";
        return image;
    }
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.translate(-dots.topLeft());
    const float tpp = TwipsPerPixel(cl.screenDpi);
    RunPrinterPass(painter, dpi, dpi, tpp, tpp, slotSet, /*antialiased=*/true);
    painter.end();
    return image;
}

bool WritePngPage(const std::string& path, const SlotSet& slotSet, const ScreenRun& run,
                  const CommandLine& cl, std::string& error) {
    QImage image;
    double dpi = cl.screenDpi;
    if (cl.rasterDpi) {
        image = RasterPage(slotSet, cl, run.area, error);
        if (image.isNull()) return false;
        dpi = *cl.rasterDpi;
    } else {
        const float tpp = TwipsPerPixel(cl.screenDpi);
        image = run.screen->Page();
        const QRect part = AreaPixels(run.area, tpp, tpp, image.size());
        if (part != image.rect()) image = image.copy(part);
    }
    std::unique_ptr<OutputSink> sink = OpenSink(path, error);
    return sink && WritePng(image, dpi, *sink, error);
}

bool WriteWmfPage(const std::string& path, const SlotSet& slotSet, const ScreenRun& run,
                  const CommandLine& cl, std::string& error) {
    const float tpp = TwipsPerPixel(cl.screenDpi);
    const std::vector<std::uint8_t> wmf =
        PlaceableMetafile(RecordMetafile(slotSet, run.area, tpp, tpp), run.area);
    std::unique_ptr<OutputSink> sink = OpenSink(path, error);
    if (!sink) return false;
    const auto size = qint64(wmf.size());
    if (sink->device().write(reinterpret_cast<const char*>(wmf.data()), size) != size) {
        error = sink->name() + ": " + sink->device().errorString().toStdString();
        return false;
    }
    return sink->Commit(error);
}

// The printer drawing of pages first..last (one each for SVG, all of them for PDF).
bool WritePaged(PageOutput::Kind kind, const std::string& path, const CommandLine& cl,
                const std::vector<ScreenRun>& runs, std::size_t first, std::size_t last,
                std::string& error) {
    std::unique_ptr<OutputSink> sink = OpenSink(path, error);
    if (!sink) return false;
    std::unique_ptr<PageOutput> out =
        PageOutput::Begin(kind, std::move(sink), int(cl.printerDpi), runs[first].area, error);
    if (!out) return false;
    const float tpp = TwipsPerPixel(cl.screenDpi);
    for (std::size_t i = first; i <= last; ++i) {
        if (i > first && !out->NewPage(runs[i].area, error)) return false;
        RunPrinterPass(out->painter(), out->dpi(), out->dpi(), tpp, tpp, cl.pages[i]);
    }
    return out->Commit(error);
}

// Writes one -o target; false when it was not written (the reason is said on stderr).
bool WriteTarget(const OutputTarget& t, const CommandLine& cl, const std::vector<ScreenRun>& runs) {
    const std::size_t pages = runs.size();
    std::string error;
    if (t.kind == OutputKind::Pdf) {
        for (std::size_t i = 0; i < pages; ++i) {
            if (!runs[i].pageOverflows) continue;
            std::cerr << "plova: " << t.path << " not written: "
                      << (pages > 1 ? "page " + std::to_string(i + 1) : std::string("the page"))
                      << " cannot be printed\n";
            return false;
        }
        if (WritePaged(PageOutput::Kind::Pdf, t.path, cl, runs, 0, pages - 1, error)) return true;
        std::cerr << "plova: cannot write " << error << "\n";
        return false;
    }
    bool all = true;
    for (std::size_t i = 0; i < pages; ++i) {
        const std::string path = pages > 1 ? NumberedPath(t.path, int(i) + 1) : t.path;
        bool ok = false;
        switch (t.kind) {
        case OutputKind::Png:
            ok = WritePngPage(path, cl.pages[i], runs[i], cl, error);
            break;
        case OutputKind::Svg:
            ok = WritePaged(PageOutput::Kind::Svg, path, cl, runs, i, i, error);
            break;
        case OutputKind::Wmf:
            ok = WriteWmfPage(path, cl.pages[i], runs[i], cl, error);
            break;
        case OutputKind::Pdf:
            break;
        }
        if (!ok) std::cerr << "plova: cannot write " << error << "\n";
        all = all && ok;
    }
    return all;
}

} // namespace

int RunCheck(const CommandLine& cl) {
    auto app = MakeGuiApp();
    std::string error;
    if (!PrereadPipes(cl, error)) {
        std::cerr << "plova: " << error << "\n";
        return kSlotEnded;
    }
    bool failed = false;
    for (const ScreenRun& run : RunScreens(cl, std::cout))
        failed = failed || run.result.slotsEnded > 0 || run.pageOverflows;
    return failed ? kSlotEnded : kDrawn;
}

int RunRender(const CommandLine& cl) {
    std::optional<qint64> epoch;
    if (!SourceDateEpoch(epoch)) {
        std::cerr << "plova: SOURCE_DATE_EPOCH is not a count of seconds since 1970: '"
                  << std::getenv("SOURCE_DATE_EPOCH") << "'\n";
        return 2;
    }
    // Qt's PDF writer dates a file in the local zone, in as many bytes as the zone's name takes;
    // in UTC the bytes are the same on every machine (the date itself is rewritten).
    setenv("TZ", "UTC", 1);
    tzset();
    auto app = MakeGuiApp();
    std::string error;
    if (!PrereadPipes(cl, error)) {
        std::cerr << "plova: " << error << "; nothing written\n";
        return kSlotEnded;
    }
    const std::vector<ScreenRun> runs = RunScreens(cl, std::cerr);
    bool ended = false, overflows = false;
    for (const ScreenRun& run : runs) {
        ended = ended || run.result.slotsEnded > 0;
        overflows = overflows || run.pageOverflows;
    }
    if (ended && !cl.keepGoing) {
        std::cerr << "plova: nothing written: a slot was ended (--keep-going writes the page as "
                     "drawn)\n";
        return kSlotEnded;
    }
    int status = ended || overflows ? kSlotEnded : kDrawn;
    for (const OutputTarget& t : cl.outputs) {
        if (WriteTarget(t, cl, runs)) continue;
        // A PDF withheld for a page past the printable bottom is the page's fault, not the disk's.
        const bool withheld = t.kind == OutputKind::Pdf && overflows;
        status = std::max(status, withheld ? kSlotEnded : kNotWritten);
    }
    return status;
}

int RunDesktop(int argc, char** argv) {
    return RunDesktopApp(argc, argv);
}

bool LoadSavedSlots(const std::string& dir, SlotSet& into, std::string& error) {
    return ReadSavedSlotSet(dir, into, error);
}

} // namespace plova
