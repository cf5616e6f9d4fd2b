#include "cli/headless.h"

#include <QGuiApplication>
#include <QSaveFile>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/desktop.h"
#include "app/saved_slot_set.h"
#include "model/messages.h"
#include "render/driver.h"
#include "render/dump_text.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/passes.h"
#include "render/screen_surface.h"

namespace plova {

namespace {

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

std::string Extension(const std::string& path) {
    auto dot = path.rfind('.');
    std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Writes a file whole or not at all.
bool SaveWhole(const std::string& path, const QByteArray& bytes, std::string& error) {
    QSaveFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = f.errorString().toStdString();
        return false;
    }
    return true;
}

// The screen drawing of the slots, messages on `out`, then the page check.
struct ScreenRun {
    std::unique_ptr<ScreenSurface> screen;
    PassResult result;
    bool pageOverflows = false;
};

ScreenRun RunScreen(const CommandLine& cl, PlovaState& st, std::ostream& out) {
    ScreenRun run;
    const float tpp = TwipsPerPixel(cl.screenDpi);
    run.screen = std::make_unique<ScreenSurface>(tpp, tpp, /*withVirtualCanvas=*/false);
    LineReporter reporter(out);
    run.result = RunPass(st, *run.screen, cl.slotSet, Mode::Reporting, reporter);
    if (st.DrawnBottom > kPrintableBottomMm) {
        run.pageOverflows = true;
        reporter.Report(msg::PageOverflowTitle, msg::PageOverflow);
    }
    return run;
}

// The printer drawing of the slots, silent, on a PDF or SVG page at the printer's resolution.
bool WritePaged(PageOutput::Kind kind, const std::string& path, const CommandLine& cl,
                std::string& error) {
    std::unique_ptr<PageOutput> out = PageOutput::Begin(kind, path, int(cl.printerDpi), error);
    if (!out) return false;
    const float tpp = TwipsPerPixel(cl.screenDpi);
    RunPrinterPass(out->painter(), out->dpi(), out->dpi(), tpp, tpp, cl.slotSet);
    return out->Commit(error);
}

// The metafile drawing of the slots (silent), in the window of --select or the whole page.
MetafileDrawing RecordCliMetafile(const CommandLine& cl, MetafileContent content) {
    const float tpp = TwipsPerPixel(cl.screenDpi);
    const MetaWindow window = cl.select ? ComputeMetaWindow(cl.select->first, cl.select->second)
                                        : ComputeMetaWindow({0, 0}, {0, 0});
    return RecordMetafileDrawing(cl.slotSet, window, tpp, tpp, content);
}

bool SaveBytes(const std::string& path, const std::vector<std::uint8_t>& bytes,
               std::string& error) {
    // Not copied: a page's metafile is tens of megabytes.
    return SaveWhole(path,
                     QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                             qsizetype(bytes.size())),
                     error);
}

// Our own warning, not one of the screen's messages: once for each text with a character the
// WMF's CP932 cannot hold in any form.
void WarnTextsTheWmfCannotHold(const MetafileDrawing& drawing) {
    for (const std::string& text : drawing.TextsTheWmfCannotHold())
        std::cerr << "plova: warning: the WMF cannot hold every character of " << dump::Quoted(text)
                  << " (it writes \"?\" for them); the EMF (.emf) holds them\n";
}

} // namespace

int RunCheck(const CommandLine& cl) {
    auto app = MakeGuiApp();
    PlovaState st;
    ScreenRun run = RunScreen(cl, st, std::cout);
    WarnTextsTheWmfCannotHold(RecordCliMetafile(cl, MetafileContent::TextsOnly));
    return run.result.slotsEnded > 0 || run.pageOverflows ? 1 : 0;
}

int RunRender(const CommandLine& cl) {
    auto app = MakeGuiApp();
    PlovaState st;
    ScreenRun run = RunScreen(cl, st, std::cerr);
    int status = run.result.slotsEnded > 0 || run.pageOverflows ? 1 : 0;
    // Recorded once for every metafile output; the warning goes with the WMF, the output that
    // loses the characters (a PNG or PDF render costs no second reading of the slots for it).
    const auto writes = [&cl](const char* kind) {
        return std::any_of(cl.outputs.begin(), cl.outputs.end(),
                           [kind](const std::string& o) { return Extension(o) == kind; });
    };
    MetafileDrawing meta;
    if (writes("wmf") || writes("emf")) meta = RecordCliMetafile(cl, MetafileContent::Whole);
    if (writes("wmf")) WarnTextsTheWmfCannotHold(meta);
    for (const std::string& out : cl.outputs) {
        const std::string ext = Extension(out);
        std::string error;
        bool ok = true;
        if (ext == "png") {
            ok = WritePng(run.screen->Page(), out, error);
        } else if (ext == "pdf") {
            if (run.pageOverflows) {
                std::cerr << "plova: " << out << " not written: the page cannot be printed\n";
                status = 1;
                continue;
            }
            ok = WritePaged(PageOutput::Kind::Pdf, out, cl, error);
        } else if (ext == "svg") {
            ok = WritePaged(PageOutput::Kind::Svg, out, cl, error);
        } else if (ext == "wmf") {
            ok = SaveBytes(out, PlaceableMetafile(WmfBytes(meta), meta.window()), error);
        } else if (ext == "emf") {
            ok = SaveBytes(out, EmfBytes(meta), error);
        }
        if (!ok) {
            std::cerr << "plova: cannot write " << out << ": " << error << "\n";
            status = 1;
        }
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
