// XlbDrw, YlbDrw: the axis titles, placed from the edges the frame and the numbers left, so a
// title never covers the numbers. The printer fits each title's font on the title itself.
#include "render/elements.h"

namespace plova {

void XlbDrw(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;
    s.SelectTextFont(TextFont{fd.NumberFace, w, 2.0 * fd.XTitleSize, 0, fd.XTitle});
    const float tw = s.TextWidth(fd.XTitle);
    const float x = fd.FrameLeft + fd.XAxisLength / 2 - tw / 2;
    if (fd.XLP == 1) {
        // Below the numbers, 0.3 h apart; the comment block starts under the title's cell, even
        // when the title is empty.
        const float y = static_cast<float>(e.CommentTop + 0.3 * h);
        s.DrawText(x, y, fd.XTitle);
        e.CommentTop = static_cast<float>(y + h);
        if (e.CommentTop > st.DrawnBottom) st.DrawnBottom = e.CommentTop;
    } else if (fd.XLP == 2) {
        s.DrawText(x, static_cast<float>(e.XNumbersTop - 1.2 * h), fd.XTitle);
    }
    s.ReleaseTextFont();
}

void YlbDrw(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    const LayoutEdges& e = st.edges;
    s.SelectTextFont(TextFont{fd.NumberFace, w, 2.0 * fd.YTitleSize, 900, fd.YTitle});
    // The text runs upwards from y, so starting tw / 2 below the middle centres it.
    const float tw = s.TextWidth(fd.YTitle);
    const float y = fd.FrameTop + fd.YAxisLength / 2 + tw / 2;
    if (fd.YLP == 1)
        s.DrawText(static_cast<float>(e.YNumbersLeft - 1.2 * h), y, fd.YTitle);
    else if (fd.YLP == 2)
        s.DrawText(static_cast<float>(e.YNumbersRight + 0.2 * h), y, fd.YTitle);
    s.ReleaseTextFont();
}

} // namespace plova
