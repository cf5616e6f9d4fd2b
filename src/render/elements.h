#pragma once
// The element routines, one per file. They compute in page mm, draw on the pass's surface and move
// the layout state; they report nothing. (w, h) are the cell width of the text font in device
// font units and its cell height in mm.

#include <string>

#include "model/format_data.h"
#include "render/draw_surface.h"
#include "render/plova_state.h"

namespace plova {

void FrmDrw(PlovaState& st, DrawSurface& s);                       // frame.cpp
void XnbDrw(PlovaState& st, DrawSurface& s, double w, double h);   // axis_numbers.cpp
void YnbDrw(PlovaState& st, DrawSurface& s, double w, double h);   // axis_numbers.cpp
void LXnbDrw(PlovaState& st, DrawSurface& s, double w, double h);  // log_axis_numbers.cpp
void LYnbDrw1(PlovaState& st, DrawSurface& s, double w, double h); // log_axis_numbers.cpp
void LYnbDrw2(PlovaState& st, DrawSurface& s, double w, double h); // log_axis_numbers.cpp
void XlbDrw(PlovaState& st, DrawSurface& s, double w, double h);   // axis_titles.cpp
void YlbDrw(PlovaState& st, DrawSurface& s, double w, double h);   // axis_titles.cpp
void LinDrw(PlovaState& st, DrawSurface& s);                       // series_line.cpp
void PntDrw(PlovaState& st, DrawSurface& s);                       // markers.cpp

// comments.cpp: draws the comment data file under the slot. A file that cannot be opened or read
// is reported in reporting mode with the slot's format title; the drawing goes on.
void Cmt(PlovaState& st, DrawSurface& s, const std::string& path, const ReadContext& ctx);

} // namespace plova
