// LXnbDrw, LYnbDrw1, LYnbDrw2: the numbers of a logarithmic axis, each a "10" with the
// division's exponent raised after it in a font of half the size. Each routine makes one pass
// over the divisions per font, so a font is selected once per pass. A text whose cell lies wholly
// off the sheet is not drawn, and measured only where the edges need its width.
#include "layout/number_format.h"
#include "layout/number_placement.h"
#include "render/elements.h"

namespace plova {

namespace {

// Both fonts are fitted on "10" by the printer. The metafile measures "10" with the screen's
// cell of 2 x size and "1" and the exponents with a cell of size.
TextFont BaseFont(const FormatData& fd, double w, float size) {
    return TextFont{fd.NumberFace, w, 2.0 * size, 0, "10"};
}
TextFont ExponentFont(const FormatData& fd, double w, float size) {
    return TextFont{fd.NumberFace, w / 2, 1.0 * size, 0, "10"};
}

std::string XExponent(const FormatData& fd, float k) {
    return FormatNumber(DivisionValue(fd.XMN, fd.XMX, k, fd.XDS, fd.XDV), fd.XND);
}
std::string YExponent(const FormatData& fd, float k) {
    return FormatNumber(DivisionValue(fd.YMN, fd.YMX, k, fd.YDS, fd.YDV), fd.YND);
}

float YDivision(const FormatData& fd, float t) {
    return fd.OriginY - t * fd.YAxisLength;
}

void DrawOnSheet(DrawSurface& s, float x, float y, double h, const std::string& text) {
    if (!TextCellOffSheet(y, h)) s.DrawText(x, y, text);
}

// The last exponent drawn sets an edge by its width: one left off the sheet is measured only
// when it was the last.
struct LastWidth {
    bool skipped = false;
    std::string text;
    bool Skip(float y, double h, const std::string& t) {
        skipped = TextCellOffSheet(y, h);
        if (skipped) text = t;
        return skipped;
    }
};

} // namespace

void LXnbDrw(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;

    s.SelectTextFont(BaseFont(fd, w, fd.XNumberSize));
    const float w10 = s.TextWidth("10");
    ForEachNumberedDivision(fd.XDV, fd.XDS, [&](float, float t) {
        const float x = fd.OriginX + t * fd.XAxisLength - w10 / 2; // "10" centred on the division
        if (fd.XLP == 1) {
            DrawOnSheet(s, x, static_cast<float>(fd.OriginY + h / 2), h, "10");
            e.CommentTop = static_cast<float>(fd.OriginY + 1.5 * h);
        } else if (fd.XLP == 2) {
            DrawOnSheet(s, x, static_cast<float>(fd.FrameTop - 1.3 * h), h, "10");
        }
    });
    s.ReleaseTextFont();

    s.SelectTextFont(ExponentFont(fd, w, fd.XNumberSize));
    ForEachNumberedDivision(fd.XDV, fd.XDS, [&](float k, float t) {
        const std::string text = XExponent(fd, k);
        const float x = fd.OriginX + t * fd.XAxisLength + w10 / 2; // where the "10" ends
        if (fd.XLP == 1) {
            DrawOnSheet(s, x, static_cast<float>(fd.OriginY + h / 2.5), h, text);
        } else if (fd.XLP == 2) {
            const float y = static_cast<float>(fd.FrameTop - 1.5 * h);
            DrawOnSheet(s, x, y, h, text);
            e.XNumbersTop = y;
        }
    });
    s.ReleaseTextFont();
}

void LYnbDrw1(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;

    // Exponents first, right-aligned 0.7 of a small "1" before the frame. The last one drawn,
    // the topmost, leaves YNumbersLeft where the column of "10"s ends.
    s.SelectTextFont(ExponentFont(fd, w, fd.YNumberSize));
    LastWidth last;
    ForEachNumberedDivision(fd.YDV, fd.YDS, [&](float k, float t) {
        const std::string text = YExponent(fd, k);
        const float y = static_cast<float>(YDivision(fd, t) - h / 1.5);
        if (last.Skip(y, h, text)) return;
        const float tw = s.TextWidth(text);
        const float w1 = s.TextWidth("1");
        e.YNumbersLeft = fd.OriginX - tw - 0.7f * w1;
        s.DrawText(e.YNumbersLeft, y, text);
    });
    if (last.skipped)
        e.YNumbersLeft = fd.OriginX - s.TextWidth(last.text) - 0.7f * s.TextWidth("1");
    s.ReleaseTextFont();

    s.SelectTextFont(BaseFont(fd, w, fd.YNumberSize));
    const float w10 = s.TextWidth("10");
    e.YNumbersLeft = e.YNumbersLeft - w10;
    ForEachNumberedDivision(fd.YDV, fd.YDS, [&](float, float t) {
        DrawOnSheet(s, e.YNumbersLeft, static_cast<float>(YDivision(fd, t) - h / 2), h, "10");
    });
    s.ReleaseTextFont();
}

void LYnbDrw2(PlovaState& st, DrawSurface& s, double w, double h) {
    const FormatData& fd = st.fd;
    LayoutEdges& e = st.edges;

    // The "10"s stand 0.2 of their width right of the frame; xe is where they end.
    s.SelectTextFont(BaseFont(fd, w, fd.YNumberSize));
    float w10 = s.TextWidth("10");
    e.YNumbersRight = fd.OriginX + fd.XAxisLength + 1.6f * w10;
    float xe = e.YNumbersRight - 0.4f * w10;
    ForEachNumberedDivision(fd.YDV, fd.YDS, [&](float, float t) {
        const float y = static_cast<float>(YDivision(fd, t) - h / 2);
        if (TextCellOffSheet(y, h)) return; // "10" measures the same at every division
        w10 = s.TextWidth("10");
        s.DrawText(e.YNumbersRight - 1.4f * w10, y, "10");
        xe = e.YNumbersRight - 0.4f * w10;
    });
    s.ReleaseTextFont();

    // Every exponent moves YNumbersRight, so it ends at the topmost one's right end.
    s.SelectTextFont(ExponentFont(fd, w, fd.YNumberSize));
    LastWidth last;
    ForEachNumberedDivision(fd.YDV, fd.YDS, [&](float k, float t) {
        const std::string text = YExponent(fd, k);
        const float y = static_cast<float>(YDivision(fd, t) - h / 1.5);
        if (last.Skip(y, h, text)) return;
        s.DrawText(xe, y, text);
        e.YNumbersRight = xe + s.TextWidth(text);
    });
    if (last.skipped) e.YNumbersRight = xe + s.TextWidth(last.text);
    s.ReleaseTextFont();
}

} // namespace plova
