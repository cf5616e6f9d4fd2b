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
    const SlotSet slots = fuzz::SlotFromBytes(data, size, "");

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
