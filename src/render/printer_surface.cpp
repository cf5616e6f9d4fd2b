#include "render/printer_surface.h"

#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/page.h"
#include "render/fonts.h"
#include "render/page_text_cut.h"
#include "render/qt_paint.h"

namespace plova {

namespace {

// A closed shape in printer dots, kept until the run of shapes is sent to the painter. A
// polygon's vertices are `count` points from `first` in the run's one point store: a run is
// often tens of thousands of markers, which would otherwise each be an allocation.
struct PendingShape {
    enum Kind : std::int32_t { kPolygon, kEllipse, kRect } kind = kPolygon;
    std::uint32_t first = 0, count = 0;
    QRect rect;
    PenState pen;
};

// The run's shapes and their vertices; identical shapes (kind, pen, every vertex or the bounds)
// draw identical ink, since the run shares its fill.
struct PendingRun {
    std::vector<PendingShape> shapes;
    std::vector<QPoint> points;

    const QPoint* Points(const PendingShape& s) const { return points.data() + s.first; }

    std::uint64_t Hash(const PendingShape& s) const {
        std::uint64_t h = 1469598103934665603ull;
        auto put = [&h](std::int32_t v) {
            h = (h ^ static_cast<std::uint32_t>(v)) * 1099511628211ull;
        };
        put(s.kind), put(s.pen.style), put(s.pen.width);
        put(s.pen.colour.r << 16 | s.pen.colour.g << 8 | s.pen.colour.b);
        if (s.kind == PendingShape::kPolygon) {
            const QPoint* q = Points(s);
            for (std::uint32_t i = 0; i < s.count; ++i) put(q[i].x()), put(q[i].y());
        } else {
            put(s.rect.x()), put(s.rect.y()), put(s.rect.width()), put(s.rect.height());
        }
        return h ^ (h >> 29);
    }
    bool Same(const PendingShape& a, const PendingShape& b) const {
        if (a.kind != b.kind || a.pen.style != b.pen.style || a.pen.width != b.pen.width ||
            a.pen.colour.r != b.pen.colour.r || a.pen.colour.g != b.pen.colour.g ||
            a.pen.colour.b != b.pen.colour.b)
            return false;
        if (a.kind != PendingShape::kPolygon) return a.rect == b.rect;
        return a.count == b.count && std::equal(Points(a), Points(a) + a.count, Points(b));
    }

    // From the end: a shape is hidden when an identical one follows it.
    std::vector<char> Visible() const {
        const std::size_t n = shapes.size();
        std::vector<char> keep(n, 0);
        std::size_t size = 16;
        while (size < 2 * n) size *= 2;
        std::vector<std::uint32_t> table(size, UINT32_MAX); // open addressing, shape indices
        for (std::size_t i = n; i-- > 0;) {
            std::size_t at = Hash(shapes[i]) & (size - 1);
            for (;; at = (at + 1) & (size - 1)) {
                if (table[at] == UINT32_MAX) {
                    table[at] = static_cast<std::uint32_t>(i);
                    keep[i] = 1;
                    break;
                }
                if (Same(shapes[table[at]], shapes[i])) break;
            }
        }
        return keep;
    }
    void clear() { shapes.clear(), points.clear(); }
    bool empty() const { return shapes.empty(); }
};

// Candidate k of 1..kFitCandidates: 0.76 .. 1.75 x size.
double FitCandidate(double size, int k) {
    return size * (0.75 + 0.01 * k);
}

// The size between the last candidate too narrow (prevC, prevWidth; for the first candidate
// the one before counts as (0, 0)) and the first wide enough, where the width would be the
// screen's.
double FitBetween(double prevC, float prevWidth, double c, float width, float screenWidth) {
    return width != prevWidth
               ? prevC + (c - prevC) * (screenWidth - prevWidth) / (width - prevWidth)
               : c;
}

} // namespace

double FitFontSizeByScan(double size, float screenWidth,
                         const std::function<float(double)>& printerWidth) {
    double prevC = 0;
    float prevWidth = 0;
    for (int k = 1; k <= kFitCandidates; ++k) {
        const double c = FitCandidate(size, k);
        const float width = printerWidth(c);
        if (width >= screenWidth) return FitBetween(prevC, prevWidth, c, width, screenWidth);
        prevC = c;
        prevWidth = width;
    }
    return FitCandidate(size, kFitCandidates); // never wide enough
}

double FitFontSize(double size, float screenWidth,
                   const std::function<float(double)>& printerWidth) {
    // Each trial size costs a font engine, and the scan from the smallest tried about 22 a
    // text. The printed width grows with the size, so the walk starts where the width at the
    // nominal size says the answer lies and steps to the first candidate wide enough.
    // Cells of a few dots round too coarsely for the walk's margin (a cell of width 0 even
    // takes the face's own proportions); they are cheap to scan.
    if (size * 0.76 < kFitWalkFromDots) return FitFontSizeByScan(size, screenWidth, printerWidth);
    std::array<float, kFitCandidates + 1> widths{};
    std::array<bool, kFitCandidates + 1> known{};
    auto width = [&](int k) {
        if (!known[k]) widths[k] = printerWidth(FitCandidate(size, k)), known[k] = true;
        return widths[k];
    };
    constexpr int kNominal = 25; // 1.00 x size
    int k = 1;
    if (const float w = width(kNominal); w > 0) {
        const double ratio = double(screenWidth) / w; // the size wanted, by the nominal's width
        k = std::clamp(int(std::ceil((ratio - 0.75) * 100 - 1e-9)), 1, kFitCandidates);
    }
    if (width(k) >= screenWidth) {
        while (k > 1 && width(k - 1) >= screenWidth) --k;
    } else {
        while (k < kFitCandidates && width(k) < screenWidth) ++k;
        if (width(k) < screenWidth) k = kFitCandidates + 1; // none is wide enough
    }
    // Widths are only nearly monotonic: rounding the cell to whole dots and the em size to
    // whole pixels lets a larger candidate come out a hair narrower. Below the found one every
    // candidate within kFitDip of the screen width is looked at too, so a narrower candidate
    // just above a dip cannot hide an earlier one that the scan from the smallest would take.
    for (int i = k - 1; i >= 1; --i) {
        const float w = width(i);
        if (w < screenWidth * (1 - kFitDip)) break;
        if (w >= screenWidth) k = i;
    }
    if (k > kFitCandidates) return FitCandidate(size, kFitCandidates);
    const double prevC = k > 1 ? FitCandidate(size, k - 1) : 0;
    const float prevWidth = k > 1 ? width(k - 1) : 0;
    return FitBetween(prevC, prevWidth, FitCandidate(size, k), width(k), screenWidth);
}

struct PrinterSurface::Impl {
    Impl(QPainter& p, float screenDotsPerMm) : painter(p), screen(screenDotsPerMm) {}
    QPainter& painter;
    QtTextMeasurer screen;
    double dashUnit = 1;
    PenState pen;
    std::optional<Rgb> fill;
    std::vector<CellFont> fonts;
    CellFont defaultFont;
    float printerFontSize = 0;
    std::unordered_map<std::string, float> fits; // face, text, size, escapement -> fitted size
    std::string fitKey;
    PendingRun pending;
    std::size_t painted = 0;
    QSize ellipseSize{-1, -1};
    QPainterPath ellipse;

    // The ellipse of a bounding box as four curves whose points lie on whole dots: short numbers
    // for the page, and far finer than ink.
    QPainterPath EllipseAt(const QRect& r) {
        if (r.size() != ellipseSize) {
            ellipseSize = r.size();
            const double rx = r.width() / 2.0, ry = r.height() / 2.0, k = 0.5522847498;
            auto g = [](double v) { return std::round(v); };
            auto pt = [&](double x, double y) { return QPointF(g(rx + x), g(ry + y)); };
            ellipse = QPainterPath(pt(rx, 0));
            ellipse.cubicTo(pt(rx, -k * ry), pt(k * rx, -ry), pt(0, -ry));
            ellipse.cubicTo(pt(-k * rx, -ry), pt(-rx, -k * ry), pt(-rx, 0));
            ellipse.cubicTo(pt(-rx, k * ry), pt(-k * rx, ry), pt(0, ry));
            ellipse.cubicTo(pt(k * rx, ry), pt(rx, k * ry), pt(rx, 0));
            ellipse.closeSubpath();
        }
        return ellipse.translated(r.topLeft());
    }

    const CellFont& Font(double fontScale) {
        if (!fonts.empty()) return fonts.back();
        if (!defaultFont.valid()) defaultFont = CellFont("ＭＳ Ｐゴシック", 8 * fontScale, 0);
        return defaultFont;
    }

    void Add(PendingShape s, const DevicePoint* pts = nullptr, std::int32_t count = 0) {
        s.pen = s.kind == PendingShape::kRect ? s.pen : pen;
        s.first = static_cast<std::uint32_t>(pending.points.size());
        s.count = static_cast<std::uint32_t>(std::max(count, 0));
        for (std::int32_t i = 0; i < count; ++i) pending.points.emplace_back(pts[i].x, pts[i].y);
        pending.shapes.push_back(s);
    }

    void Flush() {
        if (pending.empty()) return;
        const std::vector<char> keep = pending.Visible();
        painter.setBrush(fill ? QBrush(ToQColor(*fill)) : QBrush(Qt::NoBrush));
        for (std::size_t i = 0; i < pending.shapes.size(); ++i) {
            if (!keep[i]) continue;
            const PendingShape& s = pending.shapes[i];
            painter.setPen(MakeQPen(s.pen, dashUnit));
            switch (s.kind) {
            case PendingShape::kPolygon:
                painter.drawPolygon(pending.Points(s), static_cast<int>(s.count), Qt::OddEvenFill);
                break;
            case PendingShape::kEllipse:
                painter.drawPath(EllipseAt(s.rect));
                break;
            case PendingShape::kRect:
                painter.drawRect(s.rect);
                break;
            }
            ++painted;
        }
        pending.clear();
    }
};

PrinterSurface::PrinterSurface(QPainter& painter, const ScaleFactors& scale)
    : DrawSurface(scale, kPrinterTraits),
      impl_(std::make_unique<Impl>(painter, scale.ScreenDotsPerMmX)) {
    // Dashes as long on paper as on the screen.
    impl_->dashUnit = FontScale();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
}

PrinterSurface::~PrinterSurface() {
    if (impl_->painter.isActive()) impl_->Flush();
}

void PrinterSurface::Flush() {
    impl_->Flush();
}
std::size_t PrinterSurface::ShapesPainted() const {
    return impl_->painted;
}
float PrinterSurface::PrinterFontSize() const {
    return impl_->printerFontSize;
}

float PrinterSurface::FSize(double size, std::int32_t escapement, const std::string& face,
                            std::string_view text) {
    // A text longer than the page is fitted on what the page can show of it (the fit of a
    // 4 MB comment line would shape it whole at every trial size).
    text = CutToRoom(text, kPageHeightMm, [&](std::string_view t) {
        return impl_->screen.WidthMm(face, size / FontScale(), escapement, t);
    });
    // The same text in the same font fits the same way (a graph's numbers, six graphs alike).
    std::string& key = impl_->fitKey;
    key.assign(face).append(1, '\0').append(text).append(1, '\0');
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.append(reinterpret_cast<const char*>(&escapement), sizeof escapement);
    if (auto it = impl_->fits.find(key); it != impl_->fits.end())
        return impl_->printerFontSize = it->second;
    const QString qtext = ToQString(text);
    // The width the screen draws the text with, in mm.
    const float screenWidth = impl_->screen.WidthMm(face, size / FontScale(), escapement, text);
    // A cell font depends on the cell width only through its whole-dot width and height, so
    // candidates that round alike are measured once.
    std::vector<std::pair<std::pair<int, int>, float>> measured;
    const double result = FitFontSize(size, screenWidth, [&](double c) {
        const std::pair<int, int> cell{RoundHalfEven(c), RoundHalfEven(1.5 * c)};
        for (const auto& [seen, width] : measured)
            if (seen == cell) return width;
        const auto width =
            static_cast<float>(CellFont(face, c, escapement).Advance(qtext) / DotsPerMmX());
        measured.emplace_back(cell, width);
        return width;
    });
    impl_->printerFontSize = static_cast<float>(result);
    impl_->fits.emplace(key, impl_->printerFontSize);
    return impl_->printerFontSize;
}

void PrinterSurface::DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) {
    impl_->Flush();
    impl_->pen = PenState{style, width, colour};
}
void PrinterSurface::DoReleasePen() {
    impl_->Flush();
    impl_->pen.colour = Rgb{};
}
void PrinterSurface::DoSetFill(std::optional<Rgb> colour) {
    impl_->Flush();
    impl_->fill = colour;
}
void PrinterSurface::DoReleaseFill() {
    impl_->Flush();
    impl_->fill.reset();
}

void PrinterSurface::DoDrawLine(float x1, float y1, float x2, float y2) {
    impl_->Flush();
    QPainter& p = impl_->painter;
    p.setPen(MakeQPen(impl_->pen, impl_->dashUnit));
    p.drawLine(QPoint(ToDeviceX(x1), ToDeviceY(y1)), QPoint(ToDeviceX(x2), ToDeviceY(y2)));
}

void PrinterSurface::DoDrawPolyline(const DevicePoint* pts, std::int32_t count) {
    impl_->Flush();
    const std::vector<QPoint> q = ToQPoints(pts, count);
    QPainter& p = impl_->painter;
    p.setPen(MakeQPen(impl_->pen, impl_->dashUnit));
    p.drawPolyline(q.data(), count);
}

void PrinterSurface::DoDrawPolygon(const DevicePoint* pts, std::int32_t count) {
    PendingShape s;
    s.kind = PendingShape::kPolygon;
    impl_->Add(s, pts, count);
}

void PrinterSurface::DoDrawCircle(float cx, float cy, float r) {
    const double dx = DotsPerMmX(), dy = DotsPerMmY();
    const int l = RoundHalfEven((double(cx) - r) * dx), rr = RoundHalfEven((double(cx) + r) * dx);
    const int t = RoundHalfEven((double(cy) - r) * dy), b = RoundHalfEven((double(cy) + r) * dy);
    PendingShape s;
    s.kind = PendingShape::kEllipse;
    s.rect = QRect(QPoint(l, t), QSize(rr - l, b - t));
    impl_->Add(s);
}

void PrinterSurface::DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) {
    const int ax = ToDeviceX(x1), ay = ToDeviceY(y1), bx = ToDeviceX(x2), by = ToDeviceY(y2);
    PendingShape s;
    s.kind = PendingShape::kRect;
    s.rect = QRect(QPoint(std::min(ax, bx), std::min(ay, by)),
                   QSize(std::abs(bx - ax), std::abs(by - ay)));
    s.pen = impl_->pen;
    s.pen.colour = outline;
    impl_->Add(s);
}

void PrinterSurface::DoDrawFrame(float left, float top, float width, float height) {
    impl_->Flush();
    const int l = ToDeviceX(left), t = ToDeviceY(top);
    const int r = ToDeviceX(left + width), b = ToDeviceY(top + height);
    QPainter& p = impl_->painter;
    p.setPen(MakeQPen(impl_->pen, impl_->dashUnit));
    const QPoint c[5] = {{l, t}, {l, b}, {r, b}, {r, t}, {l, t}};
    p.drawPolyline(c, 5);
}

void PrinterSurface::DoSelectTextFont(const TextFont& font) {
    FSize(font.w, font.escapement, font.face, font.fitSample);
    impl_->fonts.emplace_back(font.face, impl_->printerFontSize, font.escapement);
}
void PrinterSurface::DoReleaseTextFont() {
    if (!impl_->fonts.empty()) impl_->fonts.pop_back();
}
float PrinterSurface::DoTextWidth(std::string_view text) {
    return static_cast<float>(impl_->Font(FontScale()).Advance(ToQString(text)) / DotsPerMmX());
}
void PrinterSurface::DoDrawText(float x, float y, std::string_view text) {
    impl_->Flush();
    QPainter& p = impl_->painter;
    p.setPen(QPen(ToQColor(impl_->pen.colour)));
    impl_->Font(FontScale()).Draw(p, ToDeviceX(x), ToDeviceY(y), ToQString(text));
}

} // namespace plova
