#pragma once
// Shared by the metafile tests: a screen measurer that logs its calls and a simple width rule,
// and helpers that read a recording back as dump lines or parsed records.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "model/text_codec.h"
#include "render/metafile_surface.h"
#include "render/wmf_reader.h"

namespace plova::testing {

struct FakeMeasurer : TextMeasurer {
    struct Call {
        std::string face;
        double cellWidthPx;
        std::int32_t escapement;
        std::string text;
    };
    std::vector<Call> calls;
    // Each character 1.25 mm wide: easy to tell from any width the metafile might compute itself.
    float WidthMm(const std::string& face, double cellWidthPx, std::int32_t escapement,
                  std::string_view text) override {
        calls.push_back({face, cellWidthPx, escapement, std::string(text)});
        return 1.25f * static_cast<float>(Utf8Length(text));
    }
};

// The records a fresh recording starts with: window origin and extent, background mode, text
// colour, and the three stand-ins created and selected.
inline constexpr std::size_t kPrologueRecords = 10;

inline std::vector<std::string> DumpLines(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(DumpMetafile(bytes));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The dump lines of what was drawn: without the header, the prologue and the end-of-file record.
inline std::vector<std::string> Drawn(MetafileSurface& s) {
    auto lines = DumpLines(s.Finish());
    const std::size_t skip = 1 + kPrologueRecords;
    if (lines.size() < skip + 1 || lines.back() != "EOF") {
        ADD_FAILURE() << "not a sound recording: " << (lines.empty() ? "" : lines[0]);
        return {};
    }
    return {lines.begin() + skip, lines.end() - 1};
}

inline wmf::Metafile Parsed(const std::vector<std::uint8_t>& bytes) {
    std::string error;
    auto m = wmf::ReadMetafile(bytes, &error);
    if (!m) {
        ADD_FAILURE() << "unreadable metafile: " << error;
        return {};
    }
    return *m;
}

} // namespace plova::testing
