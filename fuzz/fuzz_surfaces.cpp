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
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t a = rest.size() * data[0] / 255;
    const std::size_t b = a + (rest.size() - a) * data[1] / 255;
    SlotSet files;
    files[0].format = fuzz::ScratchFile("s-format.dat", rest.substr(0, a));
    files[0].numeric = fuzz::ScratchFile("s-numeric.dat", rest.substr(a, b - a));
    files[0].comment = fuzz::ScratchFile("s-comment.txt", rest.substr(b));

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
