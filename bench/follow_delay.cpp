// The delay from a file's last write to the new picture in the canvas window: the slots of the
// command line opened as `plova view` opens them, one file rewritten RUNS times (same bytes,
// written in place), and the time until the window shows the page drawn again.
//
//   follow_delay RUNS FILE SLOT... (SLOT: FORMAT,NUMERIC[,COMMENT], for A, B, ... in order)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/app_state.h"
#include "app/canvas_window.h"
#include "app/main_window.h"
#include "app/message_reporter.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: follow_delay RUNS FILE SLOT...\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = std::atoi(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    plova::SlotSet slotSet;
    for (int i = 3; i < argc && i - 3 < 6; ++i) {
        const QStringList parts = QString::fromLocal8Bit(argv[i]).split(',');
        slotSet[std::size_t(i - 3)] = {parts.value(0).toStdString(), parts.value(1).toStdString(),
                                       parts.value(2).toStdString()};
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return 1;
    const QByteArray bytes = in.readAll();
    in.close();

    plova::DesktopState state;
    plova::MainWindow main(state);
    main.View(slotSet);
    plova::CanvasWindow* canvas = main.canvasWindow();
    std::vector<double> delays;
    for (int r = 0; r < runs; ++r) {
        QThread::msleep(300);
        app.processEvents();
        const qint64 before = canvas->PageImage().cacheKey();
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
        out.write(bytes);
        out.close();
        QElapsedTimer t;
        t.start();
        while (canvas->PageImage().cacheKey() == before && t.elapsed() < 30000)
            app.processEvents(QEventLoop::AllEvents, 5);
        delays.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(delays.begin(), delays.end());
    std::printf("median %.0f ms, min %.0f ms, max %.0f ms over %d writes\n",
                delays[delays.size() / 2], delays.front(), delays.back(), runs);
    return 0;
}
