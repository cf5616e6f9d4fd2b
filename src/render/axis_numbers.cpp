// Placeholder until the routines land.
#include "render/elements.h"
namespace plova {
void XnbDrw(PlovaState&, DrawSurface&, double, double) {}
void YnbDrw(PlovaState&, DrawSurface&, double, double) {}
} // namespace plova
