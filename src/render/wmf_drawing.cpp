// The metafile drawing as a Windows metafile: one writer call per record of the drawing. The
// writer's object table fills slots by the same rule as the drawing's, so the slots agree.

#include "model/text_codec.h"
#include "render/metafile_drawing.h"
#include "render/wmf_writer.h"

namespace plova {

namespace {

// The face is the one field that is converted, from UTF-8 to CP932. Fields not set here keep the
// values FontRecord starts with.
wmf::FontRecord WmfFont(const MetaFont& f) {
    wmf::FontRecord w;
    w.height = f.height;
    w.width = f.width;
    w.escapement = f.escapement;
    w.weight = f.weight;
    w.charset = f.charset;
    w.face = Utf8ToCp932(f.face);
    return w;
}

} // namespace

// The order of the records must be kept: a creation does not name its slot, while Select and
// Delete do, so leaving out or moving one creation could make later numbers mean other objects.
std::vector<std::uint8_t> WmfBytes(const MetafileDrawing& d) {
    wmf::WmfWriter w;
    w.Reserve(d.EncodedSizeEstimate(16, 4, 36 * 4));
    for (const MetaRecord& r : d.records()) {
        // There is no default branch, so a compiler can warn when a new MetaOp has no case here.
        switch (r.op) {
        case MetaOp::WindowOrg:
            w.SetWindowOrg(r.x, r.y);
            break;
        case MetaOp::WindowExt:
            w.SetWindowExt(r.x, r.y);
            break;
        case MetaOp::BkMode:
            w.SetBkMode(r.style);
            break;
        case MetaOp::TextColor:
            w.SetTextColor(r.colour);
            break;
        case MetaOp::CreatePen:
            // Record fields are shared between operations: x is a pen's width here, the brush's
            // last argument below, and a coordinate in moves and lines.
            w.CreatePenIndirect(r.style, r.x, r.colour);
            break;
        case MetaOp::CreateBrush:
            w.CreateBrushIndirect(r.style, r.colour, static_cast<std::uint16_t>(r.x));
            break;
        case MetaOp::CreateFont:
            w.CreateFontIndirect(WmfFont(d.FontOf(r)));
            break;
        case MetaOp::Select:
            w.SelectObject(static_cast<std::uint16_t>(r.slot));
            break;
        case MetaOp::Delete:
            w.DeleteObject(static_cast<std::uint16_t>(r.slot));
            break;
        case MetaOp::MoveTo:
            w.MoveTo(r.x, r.y);
            break;
        case MetaOp::LineTo:
            w.LineTo(r.x, r.y);
            break;
        case MetaOp::Polyline:
            w.Polyline(d.Points(r), static_cast<std::int32_t>(r.count));
            break;
        case MetaOp::Polygon:
            w.Polygon(d.Points(r), static_cast<std::int32_t>(r.count));
            break;
        // Goes out as a polygon through computed points, so it needs no further kind of record and
        // takes the selected pen and brush as other polygons do.
        case MetaOp::Circle: {
            const auto pts = MetaCirclePoints(d.CircleOf(r));
            w.Polygon(pts.data(), static_cast<std::int32_t>(pts.size()));
            break;
        }
        case MetaOp::Text: {
            const MetaText& t = d.TextOf(r);
            // The text is converted here, at the last moment; the drawing itself keeps UTF-8.
            w.TextOut(t.x, t.y, Utf8ToCp932(t.text));
            break;
        }
        }
    }
    return w.Finish();
}

} // namespace plova
