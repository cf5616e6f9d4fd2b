/*
 * Logs drawing calls while passing them on to another surface, then turns the log into labelled
 * boxes in page millimetres, one SlotInk per slot. SlotBegins empties the log, the Do hooks fill
 * it as the slot is drawn, and SlotEnds hands it to ReadSlotInk and stores the result. ReadSlotInk
 * knows an op's role only by its place among the mirror switches and selected fonts, so the log
 * must keep drawing order. The text widths form a second list that runs in step with the logged
 * texts.
 */
#include "render/drawing_recorder.h"

#include <algorithm>
#include <cmath>

namespace plova {

// Takes over the target's scale and traits, so element routines compute the same coordinates as if
// they drew on the target directly. The target is held by reference and must outlive the recorder.
DrawingRecorder::DrawingRecorder(DrawSurface& drawOn)
    : RecordingSurface(drawOn.DotsPerMmX(), drawOn.DotsPerMmY(), drawOn.FontScale(),
                       drawOn.FontScaleY(), drawOn.traits()),
      on_(drawOn) {}

void DrawingRecorder::SlotBegins(int) {
    ops.clear();
    textWidths_.clear();
}

void DrawingRecorder::SlotEnds(int slotNo, const PlovaState& st) {
    // The log must be read before it is cleared, and while st still holds this slot's FixedFace,
    // which tells comments from axis texts. A slot that drew nothing still adds an entry.
    slots_.push_back(
        ReadSlotInk(slotNo, ops, textWidths_, st.fd.FixedFace, DotsPerMmX(), DotsPerMmY()));
    ops.clear();
    textWidths_.clear();
}

// As in the other hooks, the target is called through its public operation, which limits the
// values again. That changes nothing, because this surface has the same scale and has already
// limited them.
void DrawingRecorder::DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) {
    RecordingSurface::DoSetPen(style, width, colour);
    on_.SetPen(style, width, colour);
}
void DrawingRecorder::DoReleasePen() {
    RecordingSurface::DoReleasePen();
    on_.ReleasePen();
}
void DrawingRecorder::DoSetFill(std::optional<Rgb> colour) {
    RecordingSurface::DoSetFill(colour);
    on_.SetFill(colour);
}
void DrawingRecorder::DoReleaseFill() {
    RecordingSurface::DoReleaseFill();
    on_.ReleaseFill();
}
void DrawingRecorder::DoDrawLine(float x1, float y1, float x2, float y2) {
    // Grid lines are no one's concern but the frame's; keep the log small.
    on_.DrawLine(x1, y1, x2, y2);
}
// Outside the mirror the whole polyline is logged, since its box may become a legend sample. A
// mirrored line of 500 points is logged as 3, one of 2 points as 2, and the target gets the full
// count either way.
void DrawingRecorder::DoDrawPolyline(const DevicePoint* pts, std::int32_t count) {
    // Of a series line three points tell all the lint asks (see ReadSlotInk); a long curve is
    // not copied.
    if (mirror)
        ops.emplace_back(RecPolyline{{pts, pts + std::min<std::int32_t>(count, 3)}});
    else
        RecordingSurface::DoDrawPolyline(pts, count);
    on_.DrawPolyline(pts, count);
}
void DrawingRecorder::DoDrawPolygon(const DevicePoint* pts, std::int32_t count) {
    RecordingSurface::DoDrawPolygon(pts, count);
    on_.DrawPolygon(pts, count);
}
void DrawingRecorder::DoDrawCircle(float cx, float cy, float r) {
    RecordingSurface::DoDrawCircle(cx, cy, r);
    on_.DrawCircle(cx, cy, r);
}
void DrawingRecorder::DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) {
    RecordingSurface::DoDrawBox(x1, y1, x2, y2, outline);
    on_.DrawBox(x1, y1, x2, y2, outline);
}
void DrawingRecorder::DoDrawFrame(float left, float top, float width, float height) {
    RecordingSurface::DoDrawFrame(left, top, width, height);
    on_.DrawFrame(left, top, width, height);
}
void DrawingRecorder::DoSelectTextFont(const TextFont& font) {
    RecordingSurface::DoSelectTextFont(font);
    on_.SelectTextFont(font);
}
void DrawingRecorder::DoReleaseTextFont() {
    RecordingSurface::DoReleaseTextFont();
    on_.ReleaseTextFont();
}
float DrawingRecorder::DoTextWidth(std::string_view text) {
    return on_.TextWidth(text);
}
void DrawingRecorder::DoDrawText(float x, float y, std::string_view text) {
    RecordingSurface::DoDrawText(x, y, text);
    // One width is stored for each text, in order, because ReadSlotInk pairs them by index. It has
    // to be measured here, while the text's font is still selected on the target.
    textWidths_.push_back(on_.TextWidth(text));
    on_.DrawText(x, y, text);
}
// Both sides need the switch: the target for its own mirroring, and the log because ReadSlotInk
// finds the series runs by it.
void DrawingRecorder::DoSetSeriesMirror(bool on) {
    RecordingSurface::DoSetSeriesMirror(on);
    on_.SetSeriesMirror(on);
}

namespace {

// Page mm of a device coordinate.
float Mm(std::int32_t device, float dotsPerMm) {
    return static_cast<float>(device) / dotsPerMm;
}

// pts must not be empty, as the first point seeds the box; both callers check this. dx and dy are
// dots per mm.
BoxMm Around(const std::vector<DevicePoint>& pts, float dx, float dy) {
    BoxMm b{Mm(pts[0].x, dx), Mm(pts[0].y, dy), Mm(pts[0].x, dx), Mm(pts[0].y, dy)};
    for (const DevicePoint& p : pts) {
        b.left = std::min(b.left, Mm(p.x, dx));
        b.right = std::max(b.right, Mm(p.x, dx));
        b.top = std::min(b.top, Mm(p.y, dy));
        b.bottom = std::max(b.bottom, Mm(p.y, dy));
    }
    return b;
}

// The box of a shape op (marker or frame), or false for other ops.
bool ShapeBox(const RecOp& op, float dx, float dy, BoxMm& b) {
    // Circles and boxes are logged in mm and polygons in device units, so only the polygon is
    // converted. When the result is false, b is left unchanged.
    if (const auto* c = std::get_if<RecCircle>(&op)) {
        b = {c->cx - c->r, c->cy - c->r, c->cx + c->r, c->cy + c->r};
    } else if (const auto* p = std::get_if<RecPolygon>(&op)) {
        if (p->pts.empty()) return false;
        b = Around(p->pts, dx, dy);
    } else if (const auto* x = std::get_if<RecBox>(&op)) {
        b = {std::min(x->x1, x->x2), std::min(x->y1, x->y2), std::max(x->x1, x->x2),
             std::max(x->y1, x->y2)};
    } else {
        return false;
    }
    return true;
}

// Whether a piece of a series line holds a point of the curve inside the frame. A piece of the
// clipped line runs from where it enters the frame (or its first point inside) to where it leaves
// (or its last point): two points, both on the frame's edge, are a line that only crosses the
// frame. One device unit of slack for the rounding.
bool ShowsAPoint(const RecPolyline& p, const BoxMm& f, float dx, float dy) {
    if (p.pts.size() >= 3) return true;
    // At 10 dots per mm the slack is 0.1 mm: a frame edge at 20.04 mm and a point rounded to
    // device 200, or 20.0 mm, count as touching.
    const float sx = 1.0f / dx, sy = 1.0f / dy;
    for (const DevicePoint& d : p.pts) {
        const float x = Mm(d.x, dx), y = Mm(d.y, dy);
        const bool onEdge = std::abs(x - f.left) <= sx || std::abs(x - f.right) <= sx ||
                            std::abs(y - f.top) <= sy || std::abs(y - f.bottom) <= sy;
        if (!onEdge) return true;
    }
    return false;
}

} // namespace

SlotInk ReadSlotInk(int slotNo, const std::vector<RecOp>& ops,
                    const std::vector<float>& textWidthsMm, const std::string& fixedFace,
                    float dotsPerMmX, float dotsPerMmY) {
    SlotInk s;
    s.slotNo = slotNo;
    // The kind of the last finished mirrored run decides how the unmirrored ops after it are read,
    // until the next run ends.
    enum class Run { None, Line, Markers, Release } last = Run::None;
    bool inRun = false, runPen = false, runFill = false, runDrew = false;
    std::vector<TextFont> fonts;
    std::size_t text = 0;
    BoxMm frame;
    for (const RecOp& op : ops) {
        if (const auto* m = std::get_if<RecMirror>(&op)) {
            if (m->on) {
                inRun = true;
                runPen = runFill = runDrew = false;
                continue;
            }
            inRun = false;
            // Fill is tested before pen, so a run that sets both counts as markers. A run that
            // sets neither ends the legend entry, and later texts are again judged by their face.
            if (runFill) {
                // Markers belong to the series whose line came just before, so they add to its
                // entry instead of opening one. A line that only crosses the frame gives false,
                // and a marker drawn after it makes that true.
                if (s.seriesDrawn.empty()) s.seriesDrawn.push_back(false);
                s.seriesDrawn.back() = s.seriesDrawn.back() || runDrew;
                last = Run::Markers;
            } else if (runPen) {
                s.seriesDrawn.push_back(runDrew);
                last = Run::Line;
            } else {
                last = Run::Release;
            }
            continue;
        }
        BoxMm b;
        if (inRun) {
            if (std::holds_alternative<RecPen>(op)) runPen = true;
            // Setting the fill to none has no colour and does not mark the run as markers.
            if (const auto* f = std::get_if<RecFill>(&op)) runFill = runFill || f->colour;
            if (const auto* p = std::get_if<RecPolyline>(&op))
                runDrew = runDrew || ShowsAPoint(*p, frame, dotsPerMmX, dotsPerMmY);
            if (ShapeBox(op, dotsPerMmX, dotsPerMmY, b)) {
                runDrew = true;
                s.ink.push_back({InkKind::Marker, b, {}});
            }
            continue;
        }
        if (const auto* f = std::get_if<RecFrame>(&op)) {
            frame = {f->left, f->top, f->left + f->width, f->top + f->height};
            s.ink.push_back({InkKind::Frame, frame, {}});
        } else if (const auto* p = std::get_if<RecPolyline>(&op)) {
            if (last == Run::Line && !p->pts.empty())
                s.ink.push_back(
                    {InkKind::LegendSample, Around(p->pts, dotsPerMmX, dotsPerMmY), {}});
        } else if (ShapeBox(op, dotsPerMmX, dotsPerMmY, b)) {
            if (last == Run::Markers) s.ink.push_back({InkKind::LegendMarker, b, {}});
        } else if (const auto* rf = std::get_if<RecFont>(&op)) {
            fonts.push_back(rf->font);
        } else if (std::holds_alternative<RecReleaseFont>(op)) {
            if (!fonts.empty()) fonts.pop_back();
        } else if (const auto* t = std::get_if<RecText>(&op)) {
            const float w = text < textWidthsMm.size() ? textWidthsMm[text] : 0;
            // Counted even when the text is skipped for want of a font, or all later texts would
            // get the wrong widths.
            ++text;
            if (fonts.empty()) continue;
            const TextFont& font = fonts.back();
            // The same cell height as DrawSurface::CellFor gives: a width of 20 at 10 dots per mm
            // makes 3 mm.
            const float h = static_cast<float>(1.5 * font.w / double(dotsPerMmY));
            // Upwards text starts at (x, y) and has its cell's top on the left.
            const BoxMm box = font.escapement == 900 ? BoxMm{t->x, t->y - w, t->x + h, t->y}
                                                     : BoxMm{t->x, t->y, t->x + w, t->y + h};
            // The run is checked before the face, so a legend label set in the fixed face is not
            // taken for a comment.
            const InkKind kind = last == Run::Markers     ? InkKind::LegendLabel
                                 : font.face == fixedFace ? InkKind::Comment
                                                          : InkKind::AxisText;
            s.ink.push_back({kind, box, t->text});
        }
    }
    return s;
}

} // namespace plova
