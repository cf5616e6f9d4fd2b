#pragma once
// Helpers shared by the fuzz targets: scratch files for the readers that open paths, and a
// text measurer that needs no fonts.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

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

class FixedMeasurer final : public TextMeasurer {
public:
    float WidthMm(const std::string&, double cellWidthPx, std::int32_t,
                  std::string_view text) override {
        return static_cast<float>(double(Utf8Length(text)) * cellWidthPx * 0.75 * 15 / 56.69291);
    }
};

} // namespace plova::fuzz
