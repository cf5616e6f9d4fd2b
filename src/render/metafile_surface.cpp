#include "render/metafile_surface.h"

#include <algorithm>

#include "render/wmf_records.h"
#include "render/wmf_writer.h"

namespace plova {

namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

// One selected object of a kind. `owned` is false when the table was full and nothing was
// created: the entry then only keeps the set/release pairs in step.
struct Selected {
    std::uint32_t slot;
    bool owned;
};

} // namespace

struct MetafileSurface::Impl {
    Impl(const MetaWindow& w, TextMeasurer& m) : window(w), measurer(m) {}

    MetaWindow window;
    TextMeasurer& measurer;
    MetafileDrawing drawing;
    // Bottom of each stack: the stand-in made at the start, never released. A metafile cannot
    // select its reader's default objects again, so "the previous pen" must be an object of ours.
    std::vector<Selected> pens, brushes, fonts;
    std::vector<TextFont> fontRequests; // one per font above the stand-in
    std::vector<MetaFont> fontRecords;  // as recorded, one per request

    void Push(std::vector<Selected>& stack, std::optional<std::uint32_t> created) {
        if (created) {
            drawing.Select(*created);
            stack.push_back({*created, true});
        } else {
            stack.push_back({stack.back().slot, false});
        }
    }

    // Selects the previous object again, then deletes ours (never what is still selected).
    void Pop(std::vector<Selected>& stack) {
        if (stack.size() < 2) return; // a release without a set: the stand-in stays
        const Selected top = stack.back();
        stack.pop_back();
        if (!top.owned) return;
        drawing.Select(stack.back().slot);
        drawing.Delete(top.slot);
    }
};

MetafileSurface::MetafileSurface(const MetaWindow& window, const ScaleFactors& scale,
                                 TextMeasurer& screenMeasurer)
    : DrawSurface(scale, kMetafileTraits), impl_(std::make_unique<Impl>(window, screenMeasurer)) {
    auto& w = impl_->drawing;
    w.SetWindowOrg(window.orgX, window.orgY);
    w.SetWindowExt(window.extX, window.extY);
    // Readers put an opaque white box behind every text unless told otherwise.
    w.SetBkMode(wmf::kTransparent);
    w.SetTextColor(kBlack);
    // The stand-ins: what a fresh drawing context has (black 1-unit solid pen, white brush).
    impl_->Push(impl_->pens, w.CreatePen(kSolid, 1, kBlack));
    impl_->Push(impl_->brushes, w.CreateBrush(wmf::kBrushSolid, kWhite));
    MetaFont system;
    system.weight = 400;
    system.charset = wmf::kShiftJisCharset;
    system.face = "System";
    impl_->Push(impl_->fonts, w.CreateFont(system));
}

MetafileSurface::~MetafileSurface() = default;

std::vector<std::uint8_t> MetafileSurface::Finish() {
    return WmfBytes(impl_->drawing);
}

std::vector<std::uint8_t> MetafileSurface::FinishEnhanced() {
    return EmfBytes(impl_->drawing);
}

const MetafileDrawing& MetafileSurface::drawing() const {
    return impl_->drawing;
}

MetafileDrawing MetafileSurface::TakeDrawing() {
    return std::move(impl_->drawing);
}

void MetafileSurface::RecordTextsOnly() {
    impl_->drawing.KeepTextsOnly();
}

const MetaWindow& MetafileSurface::window() const {
    return impl_->window;
}

void MetafileSurface::MetaCircle(double cx, double cy, double r) {
    impl_->drawing.Circle(cx, cy, r);
}

void MetafileSurface::DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) {
    impl_->Push(impl_->pens,
                impl_->drawing.CreatePen(static_cast<std::uint16_t>(style), width, colour));
}

void MetafileSurface::DoReleasePen() {
    impl_->Pop(impl_->pens);
}

void MetafileSurface::DoSetFill(std::optional<Rgb> colour) {
    auto& d = impl_->drawing;
    impl_->Push(impl_->brushes, colour ? d.CreateBrush(wmf::kBrushSolid, *colour)
                                       : d.CreateBrush(wmf::kBrushNull, kBlack));
}

void MetafileSurface::DoReleaseFill() {
    impl_->Pop(impl_->brushes);
}

void MetafileSurface::DoDrawLine(float x1, float y1, float x2, float y2) {
    impl_->drawing.MoveTo(ToDeviceX(x1), ToDeviceY(y1));
    impl_->drawing.LineTo(ToDeviceX(x2), ToDeviceY(y2));
}

void MetafileSurface::DoDrawPolyline(const DevicePoint* pts, std::int32_t count) {
    impl_->drawing.Polyline(pts, count);
}

void MetafileSurface::DoDrawPolygon(const DevicePoint* pts, std::int32_t count) {
    impl_->drawing.Polygon(pts, count);
}

void MetafileSurface::DoDrawCircle(float cx, float cy, float r) {
    MetaCircle(double(cx) * DotsPerMmX(), double(cy) * DotsPerMmY(), double(r) * DotsPerMmX());
}

// The outline is the current pen: the caller has set it to the outline colour.
void MetafileSurface::DoDrawBox(float x1, float y1, float x2, float y2, Rgb) {
    const std::int32_t l = ToDeviceX(std::min(x1, x2)), r = ToDeviceX(std::max(x1, x2));
    const std::int32_t t = ToDeviceY(std::min(y1, y2)), b = ToDeviceY(std::max(y1, y2));
    const DevicePoint pts[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    impl_->drawing.Polygon(pts, 4);
}

// One path from the top-left corner, down first.
void MetafileSurface::DoDrawFrame(float left, float top, float width, float height) {
    auto& w = impl_->drawing;
    w.MoveTo(ToDeviceX(left), ToDeviceY(top));
    w.LineTo(ToDeviceX(left), ToDeviceY(top + height));
    w.LineTo(ToDeviceX(left + width), ToDeviceY(top + height));
    w.LineTo(ToDeviceX(left + width), ToDeviceY(top));
    w.LineTo(ToDeviceX(left), ToDeviceY(top));
}

// A positive height asks for the cell height: every text has a cell 1.5 times as high as its
// average character width. The character set is Shift-JIS because the text bytes are CP932;
// readers decode the "default" set in their own locale's code page and garble Japanese.
void MetafileSurface::DoSelectTextFont(const TextFont& font) {
    MetaFont f;
    f.height = wmf::Clamp16(RoundHalfEven(1.5 * font.w));
    f.width = wmf::Clamp16(RoundHalfEven(font.w));
    f.escapement = wmf::Clamp16(font.escapement);
    f.weight = 500;
    f.charset = wmf::kShiftJisCharset;
    f.face = font.face;
    impl_->Push(impl_->fonts, impl_->drawing.CreateFont(f));
    impl_->fontRequests.push_back(font);
    impl_->fontRecords.push_back(std::move(f));
}

void MetafileSurface::DoReleaseTextFont() {
    if (impl_->fontRequests.empty()) return;
    impl_->fontRequests.pop_back();
    impl_->fontRecords.pop_back();
    impl_->Pop(impl_->fonts);
}

// Placed by the screen's widths, so the metafile lays its texts out exactly as the screen did.
// Without a font of ours selected there is nothing to measure with.
float MetafileSurface::DoTextWidth(std::string_view text) {
    if (impl_->fontRequests.empty()) return 0.0f;
    const TextFont& f = impl_->fontRequests.back();
    return impl_->measurer.WidthMm(f.face, f.screenW, f.escapement, text);
}

// The text's box (its measured width by its cell's height) is only for the EMF's text bounds.
void MetafileSurface::DoDrawText(float x, float y, std::string_view text) {
    MetaText t;
    t.x = ToDeviceX(x);
    t.y = ToDeviceY(y);
    if (!impl_->fontRecords.empty()) {
        t.width = RoundHalfEven(double(DoTextWidth(text)) * DotsPerMmX());
        t.height = impl_->fontRecords.back().height;
        t.escapement = impl_->fontRecords.back().escapement;
    }
    t.text = std::string(text);
    impl_->drawing.Text(std::move(t));
}

std::vector<std::uint8_t> PlaceableMetafile(std::vector<std::uint8_t> wmf, const MetaWindow& w) {
    const std::vector<std::uint8_t> head =
        wmf::PlaceableHeader(w.orgX, w.orgY, w.orgX + w.extX, w.orgY + w.extY);
    wmf.insert(wmf.begin(), head.begin(), head.end());
    return wmf;
}

} // namespace plova
