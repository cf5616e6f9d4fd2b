#pragma once
// Helpers shared by the fuzz targets: scratch files for the readers that open paths, and a
// text measurer that needs no fonts.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "model/slot_set.h"
#include "model/text_codec.h"
#include "render/draw_surface.h"

namespace plova::fuzz {

// A file under /dev/shm (or /tmp) rewritten with each input; one per name and process.
inline std::string ScratchFile(const std::string& name, std::string_view bytes) {
    static const std::string dir = [] {
        std::string base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        return base + "/plova-fuzz-" + std::to_string(getpid()) + "-";
    }();
    const std::string path = dir + name;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// A whole slot from a fuzz input: the first two bytes cut the rest into the format, numeric and
// comment files, written as scratch files whose names begin with `prefix`. Needs size >= 3.
inline SlotSet SlotFromBytes(const std::uint8_t* data, std::size_t size,
                             const std::string& prefix) {
    const std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t a = rest.size() * data[0] / 255;
    const std::size_t b = a + (rest.size() - a) * data[1] / 255;
    SlotSet files;
    files[0].format = ScratchFile(prefix + "format.dat", rest.substr(0, a));
    files[0].numeric = ScratchFile(prefix + "numeric.dat", rest.substr(a, b - a));
    files[0].comment = ScratchFile(prefix + "comment.txt", rest.substr(b));
    return files;
}

class FixedMeasurer final : public TextMeasurer {
public:
    float WidthMm(const std::string&, double cellWidthPx, std::int32_t,
                  std::string_view text) override {
        return static_cast<float>(double(Utf8Length(text)) * cellWidthPx * 0.75 * 15 / 56.69291);
    }
};

} // namespace plova::fuzz
