// The desktop's draw command: from "描画開始" to the finished canvas window, for the page
// benchmark's six graphs of four series with a marker at every point. The main window's own
// command runs on its slot boxes, offscreen, with the virtual canvas shown while it draws; an
// iteration ends when the canvas window holds the page and has painted it.
//
//   draw_command [--points=N] [benchmark options]
//
// The page comes from gen_page.py in PLOVA_SHARED_BENCH (default ../shared/bench beside the
// repository), written into a scratch folder that also stands in for the user's folders.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/app_paths.h"
#include "app/app_state.h"
#include "app/canvas_window.h"
#include "app/desktop.h"
#include "app/main_window.h"
#include "app/slot_box.h"
#include "model/messages.h"
#include "render/fonts.h"

namespace {

QString gPageDir;
int gPoints = 32767;

// Messages of the page would wait for a click in a message box; here they are counted.
class CountingReporter final : public plova::Reporter {
public:
    void Report(std::string_view, std::string_view) override { ++said; }
    int said = 0;
};

void BM_DrawCommand(benchmark::State& state) {
    plova::DesktopState desktop;
    CountingReporter reporter;
    plova::MainWindow main(desktop, &reporter);
    const char names[] = "ABCDEF";
    for (int s = 0; s < 6; ++s) {
        const QString g(QChar(names[s]));
        main.slotBox(11 + s)->setText(gPageDir + "/fmt_" + g + ".dat");
        main.slotBox(21 + s)->setText(gPageDir + "/plova_" + g + ".txt");
        main.slotBox(31 + s)->setText(gPageDir + "/cmt_" + g + ".txt");
    }
    for (auto _ : state) {
        main.StartDrawing();
        // The canvas window's first paint of the new page.
        QApplication::processEvents();
        benchmark::DoNotOptimize(main.canvasWindow()->PageImage().constBits());
    }
    if (reporter.said != 0) state.SkipWithError("the page said messages: not the benchmark page");
    state.counters["points"] = double(gPoints);
}
BENCHMARK(BM_DrawCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

bool WritePage(const QString& dir) {
    const QByteArray shared = qEnvironmentVariableIsSet("PLOVA_SHARED_BENCH")
                                  ? qgetenv("PLOVA_SHARED_BENCH")
                                  : QByteArray(PLOVA_SOURCE_DIR "/../shared/bench");
    const std::string cmd = "python3 '" + shared.toStdString() + "/gen_page.py' " +
                            std::to_string(gPoints) + " '" + dir.toStdString() + "' >/dev/null";
    return std::system(cmd.c_str()) == 0;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--points=", 9) == 0) {
            gPoints = std::atoi(argv[i] + 9);
            for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            --i;
        }
    QTemporaryDir scratch;
    if (!scratch.isValid()) return 1;
    const QByteArray root = scratch.path().toUtf8();
    for (const char* var : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const QByteArray path = root + "/" + var;
        QDir().mkpath(QString::fromUtf8(path));
        qputenv(var, path);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    gPageDir = scratch.path() + "/page";
    QDir().mkpath(gPageDir);
    if (!WritePage(gPageDir)) {
        std::fprintf(stderr, "draw_command: gen_page.py failed (set PLOVA_SHARED_BENCH)\n");
        return 1;
    }
    QApplication app(argc, argv);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, scratch.path() + "/config");
    plova::SetProgramFolderOverride(scratch.path() + "/program");
    QDir().mkpath(scratch.path() + "/program");
    plova::ApplyDesktopFont(app);
    plova::InstallFaceSubstitutions();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
