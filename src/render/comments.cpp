// Placeholder until the routine lands.
#include "render/elements.h"
namespace plova {
void Cmt(PlovaState&, DrawSurface&, const std::string&, const ReadContext&) {}
} // namespace plova
