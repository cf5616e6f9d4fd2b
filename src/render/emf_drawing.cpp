// The metafile drawing as an enhanced metafile: one writer call per record of the drawing, in
// the same logical units and window as the WMF. The reference device is the A4 page at one
// device unit per twip, and the viewport is the window's extent, so device units are twips from
// the window's corner.

#include "layout/page.h"
#include "model/text_codec.h"
#include "render/emf_records.h"
#include "render/emf_writer.h"
#include "render/metafile_drawing.h"

namespace plova {

namespace {

std::int32_t Micrometres(std::int32_t twips) {
    return RoundHalfEven(twips * 1000.0 / double(kTwipsPerMm));
}

emf::FontRecord EmfFont(const MetaFont& f) {
    emf::FontRecord e;
    e.height = f.height;
    e.width = f.width;
    e.escapement = f.escapement;
    e.weight = f.weight;
    e.charset = f.charset;
    e.face = Utf8ToUtf16(f.face);
    return e;
}

// Handle 0 is the metafile itself.
std::uint32_t Handle(const MetaRecord& r) {
    return r.slot + 1;
}

} // namespace

std::vector<std::uint8_t> EmfBytes(const MetafileDrawing& d) {
    emf::EmfWriter w({kPageWidthTwips, kPageHeightTwips},
                     {Micrometres(kPageWidthTwips), Micrometres(kPageHeightTwips)});
    // What the WMF leaves to its readers' defaults, said: the window maps onto the viewport, and
    // a text's position is the top-left corner of its cell.
    w.Reserve(d.EncodedSizeEstimate(32, 4, 36 * 4));
    w.SetMapMode(emf::kAnisotropic);
    w.SetTextAlign(emf::kTopLeftNoUpdate);
    for (const MetaRecord& r : d.records()) {
        switch (r.op) {
        case MetaOp::WindowOrg:
            w.SetWindowOrgEx(r.x, r.y);
            break;
        case MetaOp::WindowExt:
            w.SetWindowExtEx(r.x, r.y);
            w.SetViewportExtEx(r.x, r.y);
            break;
        case MetaOp::BkMode:
            w.SetBkMode(r.style);
            break;
        case MetaOp::TextColor:
            w.SetTextColor(r.colour);
            break;
        case MetaOp::CreatePen:
            w.CreatePen(Handle(r), r.style, r.x, r.colour);
            break;
        case MetaOp::CreateBrush:
            w.CreateBrushIndirect(Handle(r), r.style, r.colour, static_cast<std::uint32_t>(r.x));
            break;
        case MetaOp::CreateFont:
            w.ExtCreateFontIndirectW(Handle(r), EmfFont(d.FontOf(r)));
            break;
        case MetaOp::Select:
            w.SelectObject(Handle(r));
            break;
        case MetaOp::Delete:
            w.DeleteObject(Handle(r));
            break;
        case MetaOp::MoveTo:
            w.MoveToEx(r.x, r.y);
            break;
        case MetaOp::LineTo:
            w.LineTo(r.x, r.y);
            break;
        case MetaOp::Polyline:
            w.Polyline(d.Points(r), r.count);
            break;
        case MetaOp::Polygon:
            w.Polygon(d.Points(r), r.count);
            break;
        case MetaOp::Circle: {
            const auto pts = MetaCirclePoints(d.CircleOf(r));
            w.Polygon(pts.data(), static_cast<std::uint32_t>(pts.size()));
            break;
        }
        case MetaOp::Text: {
            const MetaText& t = d.TextOf(r);
            w.ExtTextOutW(t.x, t.y, Utf8ToUtf16(t.text), t.width, t.height, t.escapement);
            break;
        }
        }
    }
    return w.Finish();
}

} // namespace plova
