// Arbitrary bytes as a comment data file under a frame of arbitrary width.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "render/elements.h"
#include "render/recording_surface.h"

// Runs Cmt on a recording surface, with the first byte choosing the text size, the second the
// frame width and the rest forming the file. No exception is caught, so one leaving Cmt counts as
// a failure.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace plova;
    if (size < 2) return 0;
    PlovaState st;
    // Stays within 1 to 16, never zero.
    st.fd.CommentTextSize = 1 + data[0] % 16;
    st.fd.XAxisLength = float(data[1]);
    st.fd.OriginX = 40;
    st.fd.FixedFace = "ＭＳ 明朝";
    st.edges.CommentTop = 100;
    const std::string path = fuzz::ScratchFile(
        "comment.txt", std::string_view(reinterpret_cast<const char*>(data) + 2, size - 2));
    NullReporter quiet;
    RecordingSurface surface;
    Cmt(st, surface, path, ReadContext{Mode::Reporting, &quiet, 1});
    return 0;
}
