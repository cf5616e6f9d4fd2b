// XnbDrw, YnbDrw: the numbers of a linear axis, one at every division on or inside the frame,
// placed by the layout's number placement and measured in the font they are drawn in.
#include "layout/number_placement.h"
#include "render/elements.h"

namespace plova {

namespace {

// The number font of an axis. The printer fits it on "10"; the metafile measures with the
// screen's cell of 2 x the number size.
TextFont NumberFont(const FormatData& fd, double w, float numberSize) {
    return TextFont{fd.NumberFace, w, 2.0 * numberSize, 0, "10"};
}

MeasureMm Measure(DrawSurface& s) {
    return [&s](std::string_view text) { return s.TextWidth(text); };
}

} // namespace

void XnbDrw(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;
    s.SelectTextFont(NumberFont(fd, w, fd.XNumberSize));
    for (const PlacedText& p : LinearXNumbers(fd, h, Measure(s))) {
        // Off the sheet or not, every number moves the edges: they depend on its row alone.
        if (p.onSheet) s.DrawText(p.x, p.y, p.text);
        if (fd.XLP == 1)
            e.CommentTop = static_cast<float>(p.y + h);
        else
            e.XNumbersTop = p.y;
    }
    s.ReleaseTextFont();
}

void YnbDrw(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;
    s.SelectTextFont(NumberFont(fd, w, fd.YNumberSize));
    for (const PlacedText& p : LinearYNumbers(fd, h, Measure(s))) {
        // A number off the sheet has no width, and the edges are those of what can be seen.
        if (!p.onSheet) continue;
        s.DrawText(p.x, p.y, p.text);
        if (fd.YLP == 1) {
            if (p.x < e.YNumbersLeft) e.YNumbersLeft = p.x;
        } else if (const float end = p.x + p.width; end > e.YNumbersRight) {
            e.YNumbersRight = end;
        }
    }
    s.ReleaseTextFont();
}

} // namespace plova
