/*
 * Maps a colour index to one of sixteen fixed RGB values held in a compile-time table.
 */
#include "render/draw_surface.h"

#include <array>

namespace plova {

Rgb PaletteColour(int i) {
    static constexpr std::array<Rgb, 16> kPalette{{
        {0, 0, 0},
        {0, 0, 128},
        {0, 128, 0},
        {0, 128, 128},
        {128, 0, 0},
        {128, 0, 128},
        {128, 128, 0},
        {192, 192, 192},
        {128, 128, 128},
        {0, 0, 255},
        {0, 255, 0},
        {0, 255, 255},
        {255, 0, 0},
        {255, 0, 255},
        {255, 255, 0},
        {255, 255, 255},
    }};
    // Out-of-range indexes such as -1 or 16 give black, entry 0, and never reach the array.
    if (i < 0 || i > 15) return kPalette[0];
    return kPalette[static_cast<std::size_t>(i)];
}

} // namespace plova
