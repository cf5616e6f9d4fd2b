// Placeholder until the routine lands.
#include "render/elements.h"
namespace plova {
void PntDrw(PlovaState&, DrawSurface&) {}
} // namespace plova
