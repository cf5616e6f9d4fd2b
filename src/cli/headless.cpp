#include "cli/headless.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <set>

#include "app/file_follower.h"
#include "app/saved_slot_set.h"
#include "cli/message_lines.h"
#include "cli/page_writers.h"
#include "model/messages.h"
#include "model/preread_files.h"
#include "model/text_codec.h"
#include "render/drawing_recorder.h"
#include "render/driver.h"
#include "render/page_lint.h"
#include "render/page_output.h"
#include "render/passes.h"
#include "render/screen_surface.h"

namespace plova {

namespace {

// Exit statuses.
constexpr int kDrawn = 0, kSlotEnded = 1, kNotWritten = 3;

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
                if (!PrereadIfPipe(*path, error, [](const std::string& name) {
                        std::cerr << "plova: waiting for " << name
                                  << " to be written (Ctrl-C stops)" << std::endl;
                    }))
                    return false;
    return true;
}

// The first bytes of a slot file: kept ones for a pipe, else read without blocking from a
// regular file (anything else gives nothing).
std::string FileHead(const std::string& path) {
    if (const std::string* kept = PrereadBytes(path)) return kept->substr(0, 4);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    std::string head(4, '\0');
    struct stat st {};
    const ssize_t n = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? ::read(fd, head.data(), 4) : 0;
    ::close(fd);
    head.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return head;
}

// A UTF-16 or UTF-32 file reads as bytes of nothing but odd characters and zeros, and the
// screen's messages then speak of its values: say once what the file is.
void WarnUnreadEncodings(const CommandLine& cl) {
    std::set<std::string> said;
    for (const SlotSet& page : cl.pages)
        for (const SlotFiles& f : page)
            for (const std::string* path : {&f.format, &f.numeric, &f.comment}) {
                if (path->empty() || !said.insert(*path).second) continue;
                const std::string_view enc = UnreadBomEncoding(FileHead(*path));
                if (enc.empty()) continue;
                std::cerr << "plova: " << EscapeControls(*path) << " is " << enc
                          << " text (it begins with that byte order mark); plova reads UTF-8 "
                             "or Shift-JIS (CP932): save it in one of them\n";
            }
}

// The output files of a target: one, or one a page.
std::vector<std::string> TargetFiles(const OutputTarget& t, std::size_t pages) {
    if (t.path == "-") return {};
    if (pages <= 1 || RowOf(t.kind).holdsSeveralPages) return {t.path};
    std::vector<std::string> names;
    for (std::size_t i = 0; i < pages; ++i) names.push_back(NumberedPath(t.path, int(i) + 1));
    return names;
}

// An output that is one of the input files (the same file, through any name or symlink) would
// overwrite it, and the outputs after it would draw the overwritten file: refused before any
// drawing. Empty when there is none.
std::string OutputOverInput(const CommandLine& cl) {
    struct Node {
        dev_t dev;
        ino_t ino;
        std::string name;
    };
    std::vector<Node> inputs;
    for (const SlotSet& page : cl.pages)
        for (const SlotFiles& f : page)
            for (const std::string* path : {&f.format, &f.numeric, &f.comment}) {
                struct stat st {};
                if (path->empty() || *path == "-" || ::stat(path->c_str(), &st) != 0) continue;
                inputs.push_back({st.st_dev, st.st_ino, *path});
            }
    for (const OutputTarget& t : cl.outputs)
        for (const std::string& name : TargetFiles(t, cl.pages.size())) {
            struct stat st {};
            if (::stat(name.c_str(), &st) != 0) continue;
            for (const Node& in : inputs)
                if (in.dev == st.st_dev && in.ino == st.st_ino)
                    return "the output " + name + " is the input " + in.name +
                           "; name another file";
        }
    return {};
}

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

DrawnPage RunScreen(const SlotSet& slotSet, const CommandLine& cl, std::ostream& out) {
    DrawnPage run;
    const float tpp = TwipsPerPixel(cl.screenDpi);
    // A check shows no picture: the drawing only measures, whatever the resolution.
    const auto pictures = cl.command == CommandLine::Command::Check
                              ? ScreenSurface::Pictures::None
                              : ScreenSurface::Pictures::PageOnly;
    run.screen = std::make_unique<ScreenSurface>(ScreenScale(tpp, tpp), pictures);
    LineReporter reporter(out, cl.messageStyle);
    // Each page is drawn as a run of its own: its outputs then draw on the records it left.
    // With --lint the drawing goes through a recorder and the page lint's warnings follow the
    // screen's messages.
    std::unique_ptr<DrawingRecorder> recorder;
    if (cl.lint) recorder = std::make_unique<DrawingRecorder>(*run.screen);
    DrawSurface& surface = recorder ? static_cast<DrawSurface&>(*recorder) : *run.screen;
    run.result = RunPass(run.records, surface, slotSet, Mode::Reporting, reporter, recorder.get());
    if (PageOverflows(run.records.DrawnBottom)) {
        run.pageOverflows = true;
        reporter.ReportAt(msg::PageOverflowMessage);
    }
    if (recorder)
        for (const LintWarning& w : LintPage(recorder->Slots()))
            reporter.ReportAt(Message{w.title, w.text, Severity::Warning, {}, 0, 0});
    if (cl.select)
        run.area = ComputeMetaWindow(cl.select->first, cl.select->second);
    else if (cl.tight)
        run.area = InkArea(run.screen->Page(), tpp, tpp);
    return run;
}

// Every page's screen drawing, its messages on `out`; stderr names the page when there are more.
std::vector<DrawnPage> RunScreens(const CommandLine& cl, std::ostream& out) {
    std::vector<DrawnPage> runs;
    for (std::size_t i = 0; i < cl.pages.size(); ++i) {
        if (cl.pages.size() > 1) {
            out.flush();
            std::cerr << "plova: page " << i + 1 << " of " << cl.pages.size() << std::endl;
        }
        runs.push_back(RunScreen(cl.pages[i], cl, out));
    }
    return runs;
}

} // namespace

int RunCheck(const CommandLine& cl) {
    auto app = MakeGuiApp();
    std::string error;
    if (!PrereadPipes(cl, error)) {
        std::cerr << "plova: " << error << "\n";
        return kSlotEnded;
    }
    WarnUnreadEncodings(cl);
    bool failed = false;
    std::vector<DrawnPage> runs = RunScreens(cl, std::cout);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        DrawnPage& run = runs[i];
        failed = failed || run.result.slotsEnded > 0 || run.pageOverflows;
        // What a metafile of the page would lose, found by recording only its texts.
        const float tpp = TwipsPerPixel(cl.screenDpi);
        WarnTextsTheWmfCannotHold(RecordMetafileDrawing(run.records, cl.pages[i], MetaWindow{},
                                                        MetaScale(tpp, tpp),
                                                        MetafileContent::TextsOnly));
    }
    return failed ? kSlotEnded : kDrawn;
}

namespace {

struct RenderOutcome {
    int status = kDrawn;
    std::vector<std::string> written;
    std::string whyNot; // when nothing was written
};

// One render: the screen drawings, then every output whole.
RenderOutcome RenderOnce(const CommandLine& cl) {
    RenderOutcome r;
    std::vector<DrawnPage> runs = RunScreens(cl, std::cerr);
    bool ended = false, overflows = false;
    for (const DrawnPage& run : runs) {
        ended = ended || run.result.slotsEnded > 0;
        overflows = overflows || run.pageOverflows;
    }
    if (ended && !cl.keepGoing) {
        std::cerr << "plova: nothing written: a slot was ended (--keep-going writes the page as "
                     "drawn)\n";
        r.status = kSlotEnded;
        r.whyNot = "a slot was ended";
        return r;
    }
    r.status = ended || overflows ? kSlotEnded : kDrawn;
    for (const OutputTarget& t : cl.outputs) {
        if (WriteTarget(t, cl, runs)) {
            for (const std::string& name : TargetFiles(t, cl.pages.size()))
                r.written.push_back(name);
            continue;
        }
        // A PDF withheld for a page past the printable bottom is the page's fault, not the disk's.
        const bool withheld = t.kind == OutputKind::Pdf && overflows;
        r.status = std::max(r.status, withheld ? kSlotEnded : kNotWritten);
    }
    if (r.written.empty()) r.whyNot = "the outputs could not be written, see above";
    return r;
}

// The render's line under --watch: when, the status, what was written or why not.
void TellRender(const RenderOutcome& r) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    std::string line = "plova: " + now.toString(Qt::ISODateWithMs).toStdString() + " status " +
                       std::to_string(r.status) + ": ";
    if (r.written.empty()) {
        line += "nothing written" + (r.whyNot.empty() ? std::string() : " (" + r.whyNot + ")");
    } else {
        line += "wrote";
        for (const std::string& name : r.written) line += " " + name;
    }
    std::cerr << line << std::endl;
}

// SIGINT and SIGTERM under --watch end the loop between renders: a render under way finishes
// (its outputs are renamed into place whole), so no temporary file is left.
int stopPipe[2] = {-1, -1};

void OnStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
}

bool CatchStopSignals() {
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) return false;
    struct sigaction sa {};
    sa.sa_handler = OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

int WatchRender(const CommandLine& cl, QGuiApplication& app) {
    if (!CatchStopSignals()) {
        std::cerr << "plova: cannot catch SIGINT and SIGTERM for --watch\n";
        return 2;
    }
    FileFollower follower;
    follower.Follow(InputFiles(cl));
    TellRender(RenderOnce(cl));
    QObject::connect(&follower, &FileFollower::settled, &app, [&] {
        follower.MarkDrawn();
        TellRender(RenderOnce(cl));
    });
    QSocketNotifier stop(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    app.exec();
    return kDrawn;
}

} // namespace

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
    if (const std::string clash = OutputOverInput(cl); !clash.empty()) {
        std::cerr << "plova: " << clash << "\n";
        return 2;
    }
    if (cl.watch) {
        if (const std::string stream = StreamAmong(InputFiles(cl)); !stream.empty()) {
            std::cerr << "plova: --watch reads its files again after each change; " << stream
                      << " is a stream and cannot be\n";
            return 2;
        }
    }
    auto app = MakeGuiApp();
    std::string error;
    if (!PrereadPipes(cl, error)) {
        std::cerr << "plova: " << error << "; nothing written\n";
        return kSlotEnded;
    }
    WarnUnreadEncodings(cl);
    if (cl.watch) return WatchRender(cl, *app);
    return RenderOnce(cl).status;
}

std::vector<std::string> InputFiles(const CommandLine& cl) {
    std::vector<std::string> paths;
    for (const SlotSet& page : cl.pages)
        for (const SlotFiles& f : page)
            for (const std::string* path : {&f.format, &f.numeric, &f.comment})
                if (!path->empty()) paths.push_back(*path);
    return paths;
}

// A FIFO or a device gives its bytes once: it cannot be read again after a change.
std::string StreamAmong(const std::vector<std::string>& paths) {
    for (const std::string& p : paths) {
        struct stat st {};
        if (::stat(p.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) return p;
    }
    return {};
}

bool LoadSavedSlots(const std::string& dir, SlotSet& into, std::string& error) {
    return ReadSavedSlotSet(dir, into, error);
}

} // namespace plova
