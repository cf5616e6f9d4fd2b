// Placeholder until the routine lands.
#include "render/elements.h"
namespace plova {
void LinDrw(PlovaState&, DrawSurface&) {}
} // namespace plova
