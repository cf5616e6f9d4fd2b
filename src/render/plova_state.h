#pragma once
// The records of one run, owned by the application and passed by reference. They carry over from
// slot to slot and pass to pass: a slot ended early keeps the previous slot's values.

#include "model/curve.h"
#include "model/format_data.h"
#include "model/graph_data.h"

namespace plova {

// Where the frame, numbers and titles of a slot have reached (page mm).
struct LayoutEdges {
    float CommentTop = 0, XNumbersTop = 0, YNumbersLeft = 0, YNumbersRight = 0;
};

struct PlovaState {
    FormatData fd;
    SeriesStyle ss;
    LegendCount lc;
    GraphData gd;
    CurveData curve;
    LayoutEdges edges;
    float RowTop = 0, DrawnBottom = 0;
    float LegendPitch = 0;
};

} // namespace plova
