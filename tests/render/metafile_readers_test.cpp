// A whole metafile read back by another program: libwmf's converter must take our records
// without complaint and draw what we recorded.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "metafile_test_support.h"

namespace plova {
namespace {

namespace fs = std::filesystem;

// Returns an empty string for a file that cannot be opened, so a missing error log looks the same
// as an empty one.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The search words below begin with "<" and end in a blank, so "<line " does not also count the
// polylines.
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(MetafileReaders, LibwmfConvertsAPageAndDrawsItsLines) {
    // A non-zero status from the shell means the converter is not on the path, and the test is
    // skipped rather than failed.
    if (std::system("command -v wmf2svg >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "wmf2svg (libwmf-bin) is not installed";
    testing::FakeMeasurer measurer;
    MetafileSurface s(ComputeMetaWindow({20, 20}, {160, 120}), MetaScale(15, 15), measurer);
    s.SetPen(kSolid, 9, PaletteColour(0));
    s.DrawFrame(45, 30, 100, 60);
    s.ReleasePen();
    s.SetPen(kDot, 1, PaletteColour(0));
    s.DrawLine(95, 30, 95, 90);
    s.DrawLine(45, 60, 145, 60);
    s.ReleasePen();
    s.SetPen(kSolid, 1, PaletteColour(4));
    std::vector<DevicePoint> curve;
    // 51 points from (45, 90) to (145, 40), few enough for a single polyline record.
    for (int i = 0; i <= 50; ++i)
        curve.push_back({s.ToDeviceX(45.0f + 2 * i), s.ToDeviceY(90.0f - i)});
    s.DrawPolyline(curve.data(), static_cast<std::int32_t>(curve.size()));
    s.ReleasePen();
    s.SetPen(kSolid, 1, PaletteColour(0));
    s.SetFill(PaletteColour(9));
    s.DrawCircle(95, 60, 1.5f);
    s.ReleaseFill();
    s.ReleasePen();
    s.SelectTextFont(TextFont{"Arial", 240, 16, 0, ""});
    s.DrawText(45, 95, "Title");
    s.ReleaseTextFont();

    const fs::path dir = fs::path(::testing::TempDir()) / "plova-metafile-readers";
    fs::create_directories(dir);
    const auto bytes = PlaceableMetafile(s.Finish(), s.window());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the converter opens it.
    std::ofstream(dir / "page.wmf", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // The single quotes keep a temporary directory with blanks in one piece; a quote within the
    // path would break the command.
    const std::string command = "wmf2svg -o '" + (dir / "page.svg").string() + "' '" +
                                (dir / "page.wmf").string() + "' 2>'" + (dir / "err.txt").string() +
                                "'";
    // On failure the test ends here with the converter's message, and the directory is left for a
    // look at the page.
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(dir / "err.txt");
    EXPECT_EQ(ReadAll(dir / "err.txt"), "");
    const std::string svg = ReadAll(dir / "page.svg");
    EXPECT_EQ(Count(svg, "<line "), 4u + 2); // the frame's four sides and the two grid lines
    EXPECT_EQ(Count(svg, "<polyline "), 1u);
    EXPECT_EQ(Count(svg, "<polygon "), 1u); // the circle
    EXPECT_EQ(Count(svg, ">Title<"), 1u);
    // Only the curve is drawn with palette entry 4, so its colour may occur just once.
    EXPECT_EQ(Count(svg, "stroke:maroon"), 1u); // the series colour
    fs::remove_all(dir);
}

} // namespace
} // namespace plova
