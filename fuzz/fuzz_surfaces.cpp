// A whole slot from arbitrary bytes of its three files, drawn on the real surfaces: the screen
// picture in reporting mode, then the printer drawing (a PDF page) and the metafile in silent
// mode, as plova render runs them. Same input shape as fuzz_slot.
#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "render/driver.h"
#include "render/fonts.h"
#include "render/metafile_surface.h"
#include "render/page_output.h"
#include "render/passes.h"
#include "render/screen_surface.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "fuzz_surfaces";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    plova::InstallFaceSubstitutions();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plova;
    if (size < 3) return 0;
    const SlotSet files = fuzz::SlotFromBytes(data, size, "s-");

    PlovaState st;
    NullReporter quiet;
    {
        ScreenSurface screen(ScreenScale(15, 15), ScreenSurface::Pictures::PageOnly);
        RunPass(st, screen, files, Mode::Reporting, quiet);
    }
    {
        // A coarse printer keeps each run short; the arithmetic is the same at any resolution.
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        std::unique_ptr<QPdfWriter> writer = MakePdfWriter(&buffer, 150);
        QPainter painter;
        if (painter.begin(writer.get())) {
            RunPrinterPass(st, painter, PrinterScaleForDpi(15, 15, 150, 150), files);
            painter.end();
        }
    }
    RecordMetafile(st, files, ComputeMetaWindow({0, 0}, {0, 0}), MetaScale(15, 15));
    return 0;
}
