// A whole slot from arbitrary bytes of its three files: the screen drawing in reporting mode on
// the recording surface, then the metafile drawing in silent mode.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "render/driver.h"
#include "render/metafile_surface.h"
#include "render/recording_surface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plova;
    if (size < 3) return 0;
    // The first two bytes cut the rest into the format, numeric and comment files.
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t a = rest.size() * data[0] / 255;
    const std::size_t b = a + (rest.size() - a) * data[1] / 255;
    SlotSet slots;
    slots[0].format = fuzz::ScratchFile("format.dat", rest.substr(0, a));
    slots[0].numeric = fuzz::ScratchFile("numeric.dat", rest.substr(a, b - a));
    slots[0].comment = fuzz::ScratchFile("comment.txt", rest.substr(b));

    NullReporter quiet;
    PlovaState st;
    RecordingSurface screen;
    RunPass(st, screen, slots, Mode::Reporting, quiet);

    fuzz::FixedMeasurer measurer;
    MetafileSurface meta(ComputeMetaWindow({0, 0}, {0, 0}), MetaScale(15, 15), measurer);
    RunPass(st, meta, slots, Mode::Silent, quiet);
    meta.Finish();
    return 0;
}
