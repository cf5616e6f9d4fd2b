/*
 * Turns drawing calls into one ordered list of small records, with points, circles, texts and
 * fonts kept in side arrays that a record refers to by index. Creations take a slot from the
 * object table before anything is recorded, and Select and Delete then name that slot. Once only
 * texts are kept, shape calls return before touching any array, while window, object and text
 * records go on.
 */
#include "render/metafile_drawing.h"

#include <algorithm>
#include <cmath>

#include "model/text_codec.h"

namespace plova {

namespace {

// The circle's vertices use this rounded pi, so its last vertex falls just short of the first.
constexpr double kCirclePi = 3.1415;

// A page may hold hundreds of thousands of circle markers, all at these same 36 angles.
struct CircleAngles {
    std::array<double, 36> cos, sin;
    CircleAngles() {
        for (int k = 1; k <= 36; ++k) {
            // Entry 0 holds 10 degrees, entry 35 the nearly full turn: 36 x 3.1415 / 18 = 6.283,
            // against 6.28319.
            const double a = k * kCirclePi / 18;
            cos[k - 1] = std::cos(a);
            sin[k - 1] = std::sin(a);
        }
    }
};

} // namespace

std::array<DevicePoint, 36> MetaCirclePoints(const MetaCircleShape& c) {
    // Built on the first call and shared afterwards, so a circle costs no further cosines or
    // sines.
    static const CircleAngles angles;
    std::array<DevicePoint, 36> pts;
    for (std::size_t k = 0; k < pts.size(); ++k)
        pts[k] = {RoundHalfEven(c.cx + c.r * angles.cos[k]),
                  RoundHalfEven(c.cy + c.r * angles.sin[k])};
    return pts;
}

MetaRecord& MetafileDrawing::Add(MetaOp op) {
    records_.push_back(MetaRecord{.op = op});
    // The reference holds only until the next Add, which may move the records; callers fill it in
    // at once.
    return records_.back();
}

void MetafileDrawing::SetWindowOrg(std::int32_t x, std::int32_t y) {
    auto& r = Add(MetaOp::WindowOrg);
    // The window copy changes together with the record, so window() gives the last values set
    // without a search.
    r.x = window_.orgX = x;
    r.y = window_.orgY = y;
}

void MetafileDrawing::SetWindowExt(std::int32_t x, std::int32_t y) {
    auto& r = Add(MetaOp::WindowExt);
    r.x = window_.extX = x;
    r.y = window_.extY = y;
}

void MetafileDrawing::SetBkMode(std::uint16_t mode) {
    Add(MetaOp::BkMode).style = mode;
}

void MetafileDrawing::SetTextColor(Rgb colour) {
    Add(MetaOp::TextColor).colour = colour;
}

std::optional<std::uint32_t> MetafileDrawing::CreatePen(std::uint16_t style, std::int32_t width,
                                                        Rgb colour) {
    const auto slot = objects_.Take();
    // Leaving before Add keeps a creation that got no slot out of the records.
    if (!slot) return slot;
    auto& r = Add(MetaOp::CreatePen);
    r.slot = *slot;
    r.style = style;
    r.x = width;
    r.colour = colour;
    return slot;
}

std::optional<std::uint32_t> MetafileDrawing::CreateBrush(std::uint16_t style, Rgb colour,
                                                          std::uint16_t hatch) {
    const auto slot = objects_.Take();
    if (!slot) return slot;
    auto& r = Add(MetaOp::CreateBrush);
    r.slot = *slot;
    r.style = style;
    r.x = hatch;
    r.colour = colour;
    return slot;
}

std::optional<std::uint32_t> MetafileDrawing::CreateFont(MetaFont font) {
    const auto slot = objects_.Take();
    if (!slot) return slot;
    auto& r = Add(MetaOp::CreateFont);
    r.slot = *slot;
    // Taken before the push, the size is the index the new font will get.
    r.first = static_cast<std::uint32_t>(fonts_.size());
    fonts_.push_back(std::move(font));
    return slot;
}

void MetafileDrawing::Select(std::uint32_t slot) {
    Add(MetaOp::Select).slot = slot;
}

void MetafileDrawing::Delete(std::uint32_t slot) {
    Add(MetaOp::Delete).slot = slot;
    // A later creation may take this number again, so a slot identifies an object only at its
    // place in the record order.
    objects_.Free(slot);
}

void MetafileDrawing::MoveTo(std::int32_t x, std::int32_t y) {
    if (textsOnly_) return;
    auto& r = Add(MetaOp::MoveTo);
    r.x = x;
    r.y = y;
}

void MetafileDrawing::LineTo(std::int32_t x, std::int32_t y) {
    if (textsOnly_) return;
    auto& r = Add(MetaOp::LineTo);
    r.x = x;
    r.y = y;
}

void MetafileDrawing::AddPoints(MetaOp op, const DevicePoint* pts, std::int32_t count) {
    // A negative count must stop here, before the unsigned cast and the pointer range.
    if (count < 1 || textsOnly_) return;
    auto& r = Add(op);
    // An index stays valid when the array grows, a pointer would not. With 10 points stored, a
    // 4-point polygon gets first 10 and count 4.
    r.first = static_cast<std::uint32_t>(points_.size());
    r.count = static_cast<std::uint32_t>(count);
    points_.insert(points_.end(), pts, pts + count);
}

void MetafileDrawing::Polyline(const DevicePoint* pts, std::int32_t count) {
    if (count >= 2) AddPoints(MetaOp::Polyline, pts, count);
}

void MetafileDrawing::Polygon(const DevicePoint* pts, std::int32_t count) {
    AddPoints(MetaOp::Polygon, pts, count);
}

void MetafileDrawing::Circle(double cx, double cy, double r) {
    if (textsOnly_) return;
    Add(MetaOp::Circle).first = static_cast<std::uint32_t>(circles_.size());
    circles_.push_back({cx, cy, r});
}

void MetafileDrawing::Text(MetaText text) {
    // Empty texts leave no record; the others are kept in texts-only mode too.
    if (text.text.empty()) return;
    Add(MetaOp::Text).first = static_cast<std::uint32_t>(texts_.size());
    texts_.push_back(std::move(text));
}

std::vector<std::string> MetafileDrawing::TextsTheWmfCannotHold() const {
    std::vector<std::string> out;
    for (const MetaText& t : texts_) {
        bool lost = false;
        // The converted bytes are dropped, as only the loss flag matters here.
        Utf8ToCp932(t.text, &lost);
        if (lost && std::find(out.begin(), out.end(), t.text) == out.end()) out.push_back(t.text);
    }
    return out;
}

} // namespace plova
