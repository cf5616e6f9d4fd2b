// XnbDrw, YnbDrw: the numbers of a linear axis, one at every division on or inside the frame.
#include "render/elements.h"
#include "render/number_format.h"

namespace plova {

namespace {

// The number font of an axis. The printer fits it on "10"; the metafile measures with the
// screen's cell of 2 x the number size.
TextFont NumberFont(const FormatData& fd, double w, float numberSize) {
    return TextFont{fd.NumberFace, w, 2.0 * numberSize, 0, "10"};
}

} // namespace

void XnbDrw(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;
    s.SelectTextFont(NumberFont(fd, w, fd.XNumberSize));
    ForEachNumberedDivision(fd.XDV, fd.XDS, [&](float k, float t) {
        const std::string text =
            FormatNumber(DivisionValue(fd.XMN, fd.XMX, k, fd.XDS, fd.XDV), fd.XND);
        const float tw = s.TextWidth(text);
        const float x = fd.OriginX + t * fd.XAxisLength - tw / 2;
        if (fd.XLP == 1) {
            const float y = static_cast<float>(fd.OriginY + h / 3);
            s.DrawText(x, y, text);
            e.CommentTop = static_cast<float>(y + h);
        } else if (fd.XLP == 2) {
            const float y = static_cast<float>(fd.FrameTop - 4 * h / 3);
            s.DrawText(x, y, text);
            e.XNumbersTop = y;
        }
    });
    s.ReleaseTextFont();
}

void YnbDrw(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;
    s.SelectTextFont(NumberFont(fd, w, fd.YNumberSize));
    ForEachNumberedDivision(fd.YDV, fd.YDS, [&](float k, float t) {
        const std::string text =
            FormatNumber(DivisionValue(fd.YMN, fd.YMX, k, fd.YDS, fd.YDV), fd.YND);
        // The cell is centred on the division point.
        const float y = static_cast<float>(fd.OriginY - t * fd.YAxisLength - h / 2);
        if (fd.YLP == 1) {
            // Right-aligned, half a zero's width before the frame's left edge.
            const float tw = s.TextWidth(text);
            const float z = s.TextWidth("0");
            const float x = fd.OriginX - tw - z / 2;
            if (x < e.YNumbersLeft) e.YNumbersLeft = x;
            s.DrawText(x, y, text);
        } else if (fd.YLP == 2) {
            const float z = s.TextWidth("0");
            const float x = fd.OriginX + fd.XAxisLength + z / 2;
            s.DrawText(x, y, text);
            const float end = x + s.TextWidth(text);
            if (end > e.YNumbersRight) e.YNumbersRight = end;
        }
    });
    s.ReleaseTextFont();
}

} // namespace plova
