/*
 * Turns drawing calls into records appended to one list, which keeps them in call order. Selected
 * fonts also go on a stack, whose top sets the character width for measuring text; measuring adds
 * no record.
 */
#include "render/recording_surface.h"

#include "model/text_codec.h"

namespace plova {

void RecordingSurface::DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) {
    ops.emplace_back(RecPen{style, width, colour});
}
void RecordingSurface::DoReleasePen() {
    ops.emplace_back(RecReleasePen{});
}
void RecordingSurface::DoSetFill(std::optional<Rgb> colour) {
    ops.emplace_back(RecFill{colour});
}
void RecordingSurface::DoReleaseFill() {
    ops.emplace_back(RecReleaseFill{});
}
void RecordingSurface::DoDrawLine(float x1, float y1, float x2, float y2) {
    ops.emplace_back(RecLine{x1, y1, x2, y2});
}
void RecordingSurface::DoDrawPolyline(const DevicePoint* pts, std::int32_t count) {
    // Copies the points, so the record stays valid after the caller's array is gone.
    ops.emplace_back(RecPolyline{{pts, pts + count}});
}
void RecordingSurface::DoDrawPolygon(const DevicePoint* pts, std::int32_t count) {
    ops.emplace_back(RecPolygon{{pts, pts + count}});
}
void RecordingSurface::DoDrawCircle(float cx, float cy, float r) {
    ops.emplace_back(RecCircle{cx, cy, r});
}
void RecordingSurface::DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) {
    ops.emplace_back(RecBox{x1, y1, x2, y2, outline});
}
void RecordingSurface::DoDrawFrame(float left, float top, float width, float height) {
    ops.emplace_back(RecFrame{left, top, width, height});
}
void RecordingSurface::DoSelectTextFont(const TextFont& font) {
    fonts_.push_back(font);
    ops.emplace_back(RecFont{font});
}
void RecordingSurface::DoReleaseTextFont() {
    // A release with no font selected leaves the stack alone but is still logged.
    if (!fonts_.empty()) fonts_.pop_back();
    ops.emplace_back(RecReleaseFont{});
}
float RecordingSurface::CharWidthMm() const {
    // With no font selected the width is 0. A font of w 8 at 4 dots per mm gives 0.5 * 1.5 * 8 / 4
    // = 1.5 mm a character.
    const double w = fonts_.empty() ? 0.0 : fonts_.back().w;
    return static_cast<float>(0.5 * 1.5 * w / DotsPerMmX());
}
float RecordingSurface::DoTextWidth(std::string_view text) {
    return CharWidthMm() * static_cast<float>(Utf8Length(text));
}
void RecordingSurface::DoDrawText(float x, float y, std::string_view text) {
    // The view is copied into a string that the record owns.
    ops.emplace_back(RecText{x, y, std::string(text)});
}
void RecordingSurface::DoSetSeriesMirror(bool on) {
    // The member holds the latest setting, while the list shows where among the drawing calls it
    // changed.
    mirror = on;
    ops.emplace_back(RecMirror{on});
}

} // namespace plova
