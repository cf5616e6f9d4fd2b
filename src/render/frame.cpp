// Placeholder until the routine lands.
#include "render/elements.h"
namespace plova {
void FrmDrw(PlovaState&, DrawSurface&) {}
} // namespace plova
