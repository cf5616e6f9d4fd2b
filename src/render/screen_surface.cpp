#include "render/screen_surface.h"

#include <cmath>

#include <QPainter>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/fonts.h"

namespace plova {

namespace {

// A closed shape in device pixels: what DrawPolygon, DrawCircle and DrawBox make.
struct Shape {
    enum Kind : std::int32_t { kPolygon, kEllipse, kRect } kind = kPolygon;
    std::vector<QPoint> pts; // polygon vertices
    QRect rect;              // ellipse / rectangle bounds (corners included)
    PenState pen;
    std::optional<Rgb> fill;
    friend bool operator==(const Shape&, const Shape&) = default;

    QPoint Anchor() const { return kind == kPolygon ? pts.front() : rect.topLeft(); }
    QRect Bounds() const {
        if (kind != kPolygon) return rect;
        int l = pts[0].x(), r = l, t = pts[0].y(), b = t;
        for (const QPoint& p : pts) {
            l = std::min(l, p.x()), r = std::max(r, p.x());
            t = std::min(t, p.y()), b = std::max(b, p.y());
        }
        return QRect(QPoint(l, t), QPoint(r, b));
    }
    void Draw(QPainter& p, QPoint offset) const {
        p.setPen(MakeQPen(pen));
        p.setBrush(fill ? QBrush(ToQColor(*fill)) : QBrush(Qt::NoBrush));
        switch (kind) {
        case kPolygon: {
            std::vector<QPoint> moved(pts);
            for (QPoint& q : moved) q += offset;
            p.drawPolygon(moved.data(), static_cast<int>(moved.size()), Qt::OddEvenFill);
            break;
        }
        case kEllipse:
            p.drawEllipse(rect.translated(offset));
            break;
        case kRect:
            p.drawRect(rect.translated(offset));
            break;
        }
    }
    // Everything that decides the pixels, relative to the anchor.
    void Key(std::string& key) const {
        const std::size_t n = 5 + (kind == kPolygon ? 2 * pts.size() : 2);
        key.resize(4 * n);
        char* out = key.data();
        auto put = [&out](std::int32_t v) {
            std::memcpy(out, &v, 4);
            out += 4;
        };
        put(kind), put(pen.style), put(pen.width);
        put(pen.colour.r << 16 | pen.colour.g << 8 | pen.colour.b);
        put(fill ? (fill->r << 16 | fill->g << 8 | fill->b) : -1);
        const QPoint a = Anchor();
        if (kind == kPolygon) {
            for (const QPoint& q : pts) put(q.x() - a.x()), put(q.y() - a.y());
        } else {
            put(rect.width()), put(rect.height());
        }
    }
};

// A shape drawn once into a small picture; its opaque pixels are copied wherever the shape
// recurs. Aliased drawing moved by whole pixels gives the same pixels, so this equals drawing.
struct Stamp {
    struct Run {
        int y, x, len, first;
    };
    int dx = 0, dy = 0; // the stamp's top-left relative to the anchor
    std::vector<Run> runs;
    std::vector<std::uint32_t> pixels;
    bool usable = false;
};

constexpr int kMaxStampSide = 160;
constexpr std::size_t kMaxStamps = 4096;

Stamp MakeStamp(const Shape& s) {
    Stamp st;
    const QRect b = s.Bounds();
    const int m = s.pen.width + 2;
    const int w = b.width() + 2 * m, h = b.height() + 2 * m;
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    const QPoint a = s.Anchor();
    const QPoint offset(m - b.left(), m - b.top());
    {
        QPainter p(&img);
        s.Draw(p, offset);
    }
    st.dx = b.left() - a.x() - m;
    st.dy = b.top() - a.y() - m;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(img.constScanLine(y));
        int x = 0;
        while (x < w) {
            const std::uint32_t alpha = row[x] >> 24;
            if (alpha == 0) {
                ++x;
                continue;
            }
            if (alpha != 255) return st; // not a plain aliased shape: draw it instead
            const int x0 = x;
            while (x < w && (row[x] >> 24) == 255) ++x;
            st.runs.push_back({y, x0, x - x0, static_cast<int>(st.pixels.size())});
            st.pixels.insert(st.pixels.end(), row + x0, row + x);
        }
    }
    st.usable = true;
    return st;
}

void Blit(QImage& img, const Stamp& st, QPoint anchor) {
    const int W = img.width(), H = img.height();
    const int bpl = static_cast<int>(img.bytesPerLine());
    uchar* bits = img.bits();
    for (const Stamp::Run& r : st.runs) {
        const int y = anchor.y() + st.dy + r.y;
        if (y < 0 || y >= H) continue;
        int x = anchor.x() + st.dx + r.x, len = r.len, first = r.first;
        if (x < 0) len += x, first -= x, x = 0;
        if (x + len > W) len = W - x;
        if (len <= 0) continue;
        std::memcpy(bits + static_cast<std::ptrdiff_t>(y) * bpl + 4 * x, &st.pixels[first],
                    4 * static_cast<std::size_t>(len));
    }
}

void AllPoints(const DevicePoint* pts, std::int32_t count, std::vector<QPoint>& out) {
    out.clear();
    for (std::int32_t i = 0; i < count; ++i) out.emplace_back(pts[i].x, pts[i].y);
}

// The polyline's points in `out`, less its zero-length steps (a point on the point before it)
// wherever leaving them out changes no pixel. The painter's one-pixel lines clip a step that lies
// off the picture their own way (the step after it then starts afresh, dash and join), and take
// a line that ends where it began as closed, joined through its second-to-last point; so only a
// line wholly inside the picture and not ending where it began loses them.
void LineWithoutZeroSteps(const DevicePoint* pts, std::int32_t count, QSize page,
                          std::vector<QPoint>& out) {
    out.clear();
    bool inside = true;
    for (std::int32_t i = 0; i < count; ++i) {
        const DevicePoint p = pts[i];
        inside = inside && p.x >= 0 && p.y >= 0 && p.x < page.width() && p.y < page.height();
        if (i == 0 || p != pts[i - 1]) out.emplace_back(p.x, p.y);
    }
    if (!inside || pts[0] == pts[count - 1]) AllPoints(pts, count, out);
}

struct Picture {
    QImage img;
    std::unique_ptr<QPainter> painter;
    PenState pen;
    std::optional<Rgb> fill;
    // The shape drawn last, while nothing has been drawn after it. Aliased shapes in opaque
    // colours put the same pixels over themselves, so its twin drawn straight after changes
    // nothing.
    Shape last;
    bool lastStands = false;

    // The painter, to draw with: whatever it draws covers the last shape.
    QPainter& P() {
        lastStands = false;
        if (!painter) {
            painter = std::make_unique<QPainter>(&img);
            painter->setRenderHint(QPainter::Antialiasing, false);
            painter->setRenderHint(QPainter::TextAntialiasing, true);
        }
        return *painter;
    }
    void End() { painter.reset(); }
};

} // namespace

struct ScreenSurface::Impl {
    explicit Impl(float screenDotsPerMm) : measurer(screenDotsPerMm) {}
    Picture page, virt;
    bool mirror = false;
    bool hasPage = true, hasVirtual = true;
    bool stamping = true;
    bool skipping = true;
    double dpr = 1.0;
    QSize pagePixels; // the pictures' size in screen pixels
    std::function<void()> onChange;
    QtTextMeasurer measurer;
    std::vector<CellFont> fonts;
    CellFont defaultFont;
    std::unordered_map<std::string, Stamp> stamps;
    std::string key;
    Shape shape;              // the shape being drawn, kept for its vertices' room
    std::vector<QPoint> qpts; // the points of the polyline being drawn

    // f draws on one picture and returns whether it changed a pixel there.
    template <class F> void Each(F&& f) {
        if (!hasPage) return;
        f(page);
        if (mirror && hasVirtual && f(virt) && onChange) onChange();
    }
    const CellFont& Font() {
        if (!fonts.empty()) return fonts.back();
        if (!defaultFont.valid()) defaultFont = CellFont("ＭＳ Ｐゴシック", 8, 0);
        return defaultFont;
    }
    // Returns whether anything was drawn: a twin of the shape still standing is not.
    bool DrawShape(Picture& pic, Shape& s) {
        s.pen = pic.pen;
        s.fill = pic.fill;
        if (skipping && pic.lastStands && pic.last == s) return false;
        const QRect b = s.Bounds();
        // Shapes crossing the picture's edge are drawn: the painter clips them its own way.
        const int m = s.pen.width + 1;
        const bool inside = b.left() - m >= 0 && b.top() - m >= 0 &&
                            b.right() + m < pic.img.width() && b.bottom() + m < pic.img.height();
        if (stamping && inside && b.width() <= kMaxStampSide && b.height() <= kMaxStampSide) {
            s.Key(key);
            auto it = stamps.find(key);
            if (it == stamps.end()) {
                if (stamps.size() >= kMaxStamps) stamps.clear();
                it = stamps.emplace(key, MakeStamp(s)).first;
            }
            if (it->second.usable) {
                pic.End();
                Blit(pic.img, it->second, s.Anchor());
                Stands(pic, s);
                return true;
            }
        }
        s.Draw(pic.P(), QPoint(0, 0));
        Stands(pic, s);
        return true;
    }
    void Stands(Picture& pic, const Shape& s) {
        pic.last = s;
        pic.lastStands = true;
    }
};

ScreenSurface::ScreenSurface(const ScaleFactors& scale, Pictures pictures, double devicePixelRatio)
    : DrawSurface(scale, kScreenTraits), impl_(std::make_unique<Impl>(scale.ScreenDotsPerMmX)) {
    const int w = RoundHalfEven(kPageWidthTwips / double(scale.ScreenTwipsPerPixelX));
    const int h = RoundHalfEven(kPageHeightTwips / double(scale.ScreenTwipsPerPixelY));
    impl_->hasPage = pictures != Pictures::None;
    impl_->hasVirtual = pictures == Pictures::PageAndVirtual;
    // A picture for a scaled screen has more pixels than the page has screen pixels; the painter
    // scales to it, stamps (pixel copies) cannot.
    impl_->dpr = devicePixelRatio;
    impl_->stamping = devicePixelRatio == 1.0;
    impl_->pagePixels = QSize(w, h);
    for (Picture* pic : {&impl_->page, &impl_->virt}) {
        if (pic == &impl_->page && !impl_->hasPage) break;
        if (pic == &impl_->virt && !impl_->hasVirtual) break;
        pic->img =
            QImage(std::max(1, int(std::lround(w * devicePixelRatio))),
                   std::max(1, int(std::lround(h * devicePixelRatio))), QImage::Format_RGB32);
        pic->img.setDevicePixelRatio(devicePixelRatio);
        pic->img.fill(Qt::white);
    }
}

ScreenSurface::~ScreenSurface() = default;

const QImage& ScreenSurface::Page() const {
    impl_->page.End();
    return impl_->page.img;
}
const QImage& ScreenSurface::VirtualPage() const {
    impl_->virt.End();
    return impl_->virt.img;
}
void ScreenSurface::SetVirtualCanvasChanged(std::function<void()> onChange) {
    impl_->onChange = std::move(onChange);
}
TextMeasurer& ScreenSurface::Measurer() {
    return impl_->measurer;
}
void ScreenSurface::SetStamping(bool on) {
    impl_->stamping = on && impl_->dpr == 1.0;
}
void ScreenSurface::SetSkipping(bool on) {
    impl_->skipping = on;
}

void ScreenSurface::DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) {
    impl_->Each([&](Picture& p) {
        p.pen = PenState{style, width, colour};
        return false;
    });
}
void ScreenSurface::DoReleasePen() {
    impl_->Each([](Picture& p) {
        p.pen.colour = Rgb{};
        return false;
    });
}
void ScreenSurface::DoSetFill(std::optional<Rgb> colour) {
    impl_->Each([&](Picture& p) {
        p.fill = colour;
        return false;
    });
}
void ScreenSurface::DoReleaseFill() {
    impl_->Each([](Picture& p) {
        p.fill.reset();
        return false;
    });
}

void ScreenSurface::DoDrawLine(float x1, float y1, float x2, float y2) {
    const QPoint a(ToDeviceX(x1), ToDeviceY(y1)), b(ToDeviceX(x2), ToDeviceY(y2));
    impl_->Each([&](Picture& pic) {
        QPainter& p = pic.P();
        p.setPen(MakeQPen(pic.pen));
        p.drawLine(a, b);
        return true;
    });
}

void ScreenSurface::DoDrawPolyline(const DevicePoint* pts, std::int32_t count) {
    if (!impl_->hasPage) return;
    std::vector<QPoint>& q = impl_->qpts;
    if (impl_->skipping)
        LineWithoutZeroSteps(pts, count, impl_->pagePixels, q);
    else
        AllPoints(pts, count, q);
    impl_->Each([&](Picture& pic) {
        QPainter& p = pic.P();
        p.setPen(MakeQPen(pic.pen));
        p.drawPolyline(q.data(), static_cast<int>(q.size()));
        return true;
    });
}

void ScreenSurface::DoDrawPolygon(const DevicePoint* pts, std::int32_t count) {
    Shape& s = impl_->shape;
    s.kind = Shape::kPolygon;
    s.rect = QRect();
    s.pts.clear();
    for (std::int32_t i = 0; i < count; ++i) s.pts.emplace_back(pts[i].x, pts[i].y);
    impl_->Each([&](Picture& pic) { return impl_->DrawShape(pic, s); });
}

void ScreenSurface::DoDrawCircle(float cx, float cy, float r) {
    // The bounding square in whole pixels, as the platform's ellipse takes it.
    const double dx = DotsPerMmX(), dy = DotsPerMmY();
    const int l = RoundHalfEven((double(cx) - r) * dx), rr = RoundHalfEven((double(cx) + r) * dx);
    const int t = RoundHalfEven((double(cy) - r) * dy), b = RoundHalfEven((double(cy) + r) * dy);
    Shape& s = impl_->shape;
    s.kind = Shape::kEllipse;
    s.pts.clear();
    s.rect = QRect(QPoint(l, t), QSize(rr - l, b - t));
    impl_->Each([&](Picture& pic) { return impl_->DrawShape(pic, s); });
}

void ScreenSurface::DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) {
    const int ax = ToDeviceX(x1), ay = ToDeviceY(y1), bx = ToDeviceX(x2), by = ToDeviceY(y2);
    Shape& s = impl_->shape;
    s.kind = Shape::kRect;
    s.pts.clear();
    s.rect = QRect(QPoint(std::min(ax, bx), std::min(ay, by)),
                   QSize(std::abs(bx - ax), std::abs(by - ay)));
    impl_->Each([&](Picture& pic) {
        const PenState keep = pic.pen;
        pic.pen.colour = outline; // the box's own outline colour, for this box only
        const bool drawn = impl_->DrawShape(pic, s);
        pic.pen = keep;
        return drawn;
    });
}

void ScreenSurface::DoDrawFrame(float left, float top, float width, float height) {
    const int l = ToDeviceX(left), t = ToDeviceY(top);
    const int r = ToDeviceX(left + width), b = ToDeviceY(top + height);
    impl_->Each([&](Picture& pic) {
        QPainter& p = pic.P();
        p.setPen(MakeQPen(pic.pen));
        p.setBrush(Qt::NoBrush);
        const QPoint c[5] = {{l, t}, {l, b}, {r, b}, {r, t}, {l, t}};
        p.drawPolyline(c, 5);
        return true;
    });
}

void ScreenSurface::DoSelectTextFont(const TextFont& font) {
    impl_->fonts.emplace_back(font.face, font.w, font.escapement);
}
void ScreenSurface::DoReleaseTextFont() {
    if (!impl_->fonts.empty()) impl_->fonts.pop_back();
}
float ScreenSurface::DoTextWidth(std::string_view text) {
    return static_cast<float>(impl_->Font().Advance(ToQString(text)) / DotsPerMmX());
}
void ScreenSurface::DoDrawText(float x, float y, std::string_view text) {
    const QString s = ToQString(text);
    const CellFont& f = impl_->Font();
    const int dx = ToDeviceX(x), dy = ToDeviceY(y);
    impl_->Each([&](Picture& pic) {
        QPainter& p = pic.P();
        p.setPen(QPen(ToQColor(pic.pen.colour))); // text is drawn in the line colour
        f.Draw(p, dx, dy, s);
        return true;
    });
}

void ScreenSurface::DoSetSeriesMirror(bool on) {
    impl_->mirror = on;
}

} // namespace plova
