// Placeholder until the routines land.
#include "render/elements.h"
namespace plova {
void LXnbDrw(PlovaState&, DrawSurface&, double, double) {}
void LYnbDrw1(PlovaState&, DrawSurface&, double, double) {}
void LYnbDrw2(PlovaState&, DrawSurface&, double, double) {}
} // namespace plova
