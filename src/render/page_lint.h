#pragma once
// The page lint: warnings about what the drawing put where, beyond the messages the screen shows
// for the slot files. It reads boxes taken from a recording of the drawing (see
// drawing_recorder.h), never the layout rules themselves, so it sees what was really drawn.

#include <string>
#include <vector>

namespace plova {

// A rectangle on the page, mm, y downwards (top < bottom).
struct BoxMm {
    float left = 0, top = 0, right = 0, bottom = 0;
};

enum class InkKind {
    Frame,        // the graph frame
    AxisText,     // an axis number or title
    Marker,       // a point marker inside the frame
    LegendSample, // the line sample of a legend entry
    LegendMarker, // the marker of a legend entry
    LegendLabel,  // the label of a legend entry
    Comment,      // one piece of a comment line
};

struct Ink {
    InkKind kind = InkKind::Frame;
    BoxMm box;
    std::string text; // the text drawn, for texts
};

// What one slot drew, in drawing order.
struct SlotInk {
    int slotNo = 1; // 1..6 for A..F
    std::vector<Ink> ink;
    // Per series, in order: whether a point of it (a marker, or a point of its curve) was drawn
    // inside the frame.
    std::vector<bool> seriesDrawn;
};

// Every warning line has this title; its text names the slot and what is wrong.
inline constexpr const char* kLintTitle = "Page Lint Warning";

struct LintWarning {
    std::string title, text;
};

// The warnings of a page, slot by slot in drawing order: ink partly or wholly off the sheet, a
// graph's frame, numbers or titles on another graph's, a comment block running into another
// slot's drawing, and a series no point of which lies inside its frame.
std::vector<LintWarning> LintPage(const std::vector<SlotInk>& slots);

} // namespace plova
