// Placeholder until the routines land.
#include "render/elements.h"
namespace plova {
void XlbDrw(PlovaState&, DrawSurface&, double, double) {}
void YlbDrw(PlovaState&, DrawSurface&, double, double) {}
} // namespace plova
