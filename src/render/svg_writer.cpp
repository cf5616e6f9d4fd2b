/*
 * Each QPainter call ends up in a paint engine that appends SVG text to one stream. Pen, brush,
 * transform and opacity changes are only copied and marked stale; their group text is built when a
 * shape asks for it through Open, so changes with no shape between them write nothing. Clips are
 * written at once, as a group around the shape groups that follow. The nesting is thus view clip,
 * defaults, clip, state group, shape, and the flags for open groups must match the tags written.
 * SvgWriter is the device that owns the engine and tells the painter size and resolution.
 */
#include "render/svg_writer.h"

#include <QBuffer>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <charconv>
#include <climits>
#include <cmath>
#include <optional>
#include <string>

#include "render/svg_stream.h"

namespace plova {

namespace {

// What QPainter may hand over as it is. Without perspective the painter maps such shapes
// itself; patterns, conical gradients and composition modes the printer drawing never uses.
QPaintEngine::PaintEngineFeatures Features() {
    // What stays switched on reaches the engine unresolved, so affine transforms, opacity and
    // clips have to be written by Open and UpdateClip.
    QPaintEngine::PaintEngineFeatures f(QPaintEngine::AllFeatures);
    for (auto off : {QPaintEngine::PatternBrush, QPaintEngine::PerspectiveTransform,
                     QPaintEngine::ConicalGradientFill, QPaintEngine::PorterDuff})
        f.setFlag(off, false);
    return f;
}

// Two hex digits a channel, high nibble first: a red of 200 gives 200 >> 4 = 12, "c", then 200 &
// 15 = 8, "8". Alpha is left to AppendPaint, as #rrggbb has no room for it.
void AppendColour(std::string& out, const QColor& c) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '#';
    for (int v : {c.red(), c.green(), c.blue()}) out += kHex[v >> 4], out += kHex[v & 15];
}

// A colour attribute pair: `name`="#rrggbb", and its opacity where it is not opaque.
void AppendPaint(std::string& out, std::string_view name, const QColor& c) {
    out.append(name).append("=\"");
    AppendColour(out, c);
    out += '"';
    // Alpha goes out as a fraction of 1, so 51 of 255 is written as about 0.2. An opaque colour
    // needs no attribute, 1 being SVG's default.
    if (c.alpha() != 255) {
        out.append(" ").append(name).append("-opacity=\"");
        AppendSvgNumber(out, c.alphaF());
        out += '"';
    }
}

// Brings its own leading space, unlike AppendPaint, so it can follow another attribute directly.
void AppendAttribute(std::string& out, std::string_view name, double v) {
    out.append(" ").append(name).append("=\"");
    AppendSvgNumber(out, v);
    out += '"';
}

// Strokes as the painter draws them: a width of 0 is one device dot (cosmetic), dashes are
// lengths in pen widths.
void AppendPen(std::string& out, const QPen& pen) {
    // The outer group written by begin strokes in black, so a missing pen must be said outright;
    // leaving the attribute out would give the shapes black outlines.
    if (pen.style() == Qt::NoPen) {
        out += " stroke=\"none\"";
        return;
    }
    out += ' ';
    AppendPaint(out, "stroke", pen.color());
    // The replaced width scales the dashes too. With 0 they would all become 0, which SVG draws as
    // a solid line.
    const double width = pen.widthF() == 0 ? 1.0 : pen.widthF();
    if (pen.style() != Qt::SolidLine) {
        out += " stroke-dasharray=\"";
        const QList<qreal> dashes = pen.dashPattern();
        for (qsizetype i = 0; i < dashes.size(); ++i) {
            if (i > 0) out += ',';
            // SVG measures dashes in user units, not pen widths: the pattern 4,2 of a pen 3 wide
            // is written as 12,6. The offset below is scaled the same way.
            AppendSvgNumber(out, dashes[i] * width);
        }
        out += '"';
        if (pen.dashOffset() != 0)
            AppendAttribute(out, "stroke-dashoffset", pen.dashOffset() * width);
    }
    AppendAttribute(out, "stroke-width", width);
    switch (pen.capStyle()) {
    case Qt::FlatCap:
        out += " stroke-linecap=\"butt\"";
        break;
    case Qt::RoundCap:
        out += " stroke-linecap=\"round\"";
        break;
    default:
        out += " stroke-linecap=\"square\"";
        break;
    }
    switch (pen.joinStyle()) {
    case Qt::RoundJoin:
        out += " stroke-linejoin=\"round\"";
        break;
    case Qt::BevelJoin:
        out += " stroke-linejoin=\"bevel\"";
        break;
    // Both of Qt's miter joins come here. The limit is written along because SVG assumes 4 where
    // none is given, while a QPen starts with 2.
    default:
        out += " stroke-linejoin=\"miter\"";
        AppendAttribute(out, "stroke-miterlimit", pen.miterLimit());
        break;
    }
}

// Writes no leading space: Open puts the fill first in the group's attributes, and AppendPen adds
// the space that parts the two.
void AppendBrush(std::string& out, const QBrush& brush) {
    // Gradients and patterns are not drawn by the printer: any other brush fills in its colour.
    if (brush.style() == Qt::NoBrush)
        out += "fill=\"none\"";
    else
        AppendPaint(out, "fill", brush.color());
}

} // namespace

// Output is strictly forward: nothing already written can be changed, so a group's attributes must
// be complete before its first shape.
class SvgPaintEngine final : public QPaintEngine {
public:
    SvgPaintEngine(QIODevice& out, const QSize& size, int dpi, bool clipToView)
        : QPaintEngine(Features()), out_(out), size_(size), dpi_(dpi), clipToView_(clipToView) {}

    bool failed() const { return out_.failed(); }

    Type type() const override { return QPaintEngine::SVG; }

    // The size is given in mm and the view box in dots, which makes one user unit one device dot;
    // coordinates can then be written without scaling.
    bool begin(QPaintDevice*) override {
        out_ << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
        Millimetres(size_.width());
        out_ << "mm\" height=\"";
        Millimetres(size_.height());
        out_ << "mm\"\n viewBox=\"0 0 ";
        out_.Int(size_.width()) << ' ';
        out_.Int(size_.height());
        out_ << "\"\n xmlns=\"http://www.w3.org/2000/svg\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.2\" "
                "baseProfile=\"tiny\">\n<title>PLOVA</title>\n";
        // Opened before the defaults group, so it lies outermost and end has to close it last,
        // under the same condition.
        if (clipToView_) {
            out_ << "<defs><clipPath id=\"plova-area\"><rect x=\"0\" y=\"0\" width=\"";
            out_.Int(size_.width()) << "\" height=\"";
            out_.Int(size_.height()) << "\"/></clipPath></defs>\n"
                                        "<g clip-path=\"url(#plova-area)\">\n";
        }
        // What an element that sets nothing of its own gets.
        out_ << "<g fill=\"none\" stroke=\"black\" stroke-width=\"1\" fill-rule=\"evenodd\" "
                "stroke-linecap=\"square\" stroke-linejoin=\"bevel\">\n";
        // False makes QPainter::begin fail. As the stream buffers, a good result here does not
        // mean the device has taken the bytes; end reports that.
        return !out_.failed();
    }

    // Closes the state group and the clip if they are open, then the groups begin opened. The
    // result of Flush becomes the result of QPainter::end, so a caller learns of a late write
    // error there.
    bool end() override {
        CloseGroup();
        CloseClip();
        out_ << "</g>\n";
        if (clipToView_) out_ << "</g>\n";
        out_ << "</svg>\n";
        return out_.Flush();
    }

    // Takes over only the parts flagged as changed; the others keep their last value. Font changes
    // are not followed, because drawTextItem takes the font from the text item.
    void updateState(const QPaintEngineState& s) override {
        const DirtyFlags f = s.state();
        if (f & DirtyPen) pen_ = s.pen();
        if (f & DirtyBrush) brush_ = s.brush();
        if (f & DirtyTransform) transform_ = s.transform();
        if (f & DirtyOpacity) opacity_ = s.opacity();
        // Stale means only that the group text must be built again. Whether a new group is needed
        // is decided in Open, by comparing the texts.
        if (f & (DirtyPen | DirtyBrush | DirtyTransform | DirtyOpacity)) stale_ = true;
        // A transform change alone needs no new clip, since the written clip path is already in
        // device dots.
        if (f & (DirtyClipEnabled | DirtyClipRegion | DirtyClipPath)) UpdateClip();
    }

    void drawPolygon(const QPoint* pts, int count, PolygonDrawMode mode) override {
        DrawPoints(pts, count, mode);
    }
    void drawPolygon(const QPointF* pts, int count, PolygonDrawMode mode) override {
        DrawPoints(pts, count, mode);
    }

    // An empty path returns before Open and so starts no group. The fill rule is written with each
    // path because it belongs to the path, not to the painter state that the group carries.
    void drawPath(const QPainterPath& path) override {
        if (path.isEmpty()) return;
        Open();
        out_ << "<path" << Effect()
             << (path.fillRule() == Qt::OddEvenFill ? " fill-rule=\"evenodd\""
                                                    : " fill-rule=\"nonzero\"")
             << " d=\"";
        PathData(path);
        out_ << "\"/>\n";
    }

    void drawRects(const QRect* rects, int count) override { DrawRects(rects, count); }
    void drawRects(const QRectF* rects, int count) override { DrawRects(rects, count); }

    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        // Texts are drawn in the pen's colour; without a pen, not at all (as the painter does).
        if (pen_.style() == Qt::NoPen) return;
        const QString text = item.text();
        if (text.isEmpty()) return;
        Open();
        std::string paint;
        AppendPaint(paint, "fill", pen_.color());
        // The group around the text carries the pen's stroke, which would outline the glyphs,
        // hence stroke none. xml:space keeps runs of blanks that would otherwise collapse into
        // one.
        out_ << "<text " << paint << " stroke=\"none\" xml:space=\"preserve\" x=\"";
        out_.Number(at.x()) << "\" y=\"";
        out_.Number(at.y()) << "\" font-family=\"";
        const QFont font = item.font();
        out_.Text(font.family()) << "\" font-size=\"";
        // A font sized in points has a pixelSize of -1 and is converted to dots: 12 pt at 600 dpi
        // gives 12 * 600 / 72 = 100.
        out_.Number(font.pixelSize() > 0 ? double(font.pixelSize())
                                         : font.pointSizeF() * dpi_ / 72.0)
            << "\" font-weight=\"";
        // Qt's weights are the CSS ones (400 normal, 700 bold).
        out_.Int(font.weight()) << "\" font-style=\"" << (font.italic() ? "italic" : "normal")
                                << "\">";
        out_.Text(text) << "</text>\n";
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        // A part is rounded outwards to whole pixels: a source from x 0.5 to 3.2 takes the four
        // pixels 0 to 3.
        const QImage part = sr == QRectF(image.rect()) ? image : image.copy(sr.toAlignedRect());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Encoding comes before Open, so an image that cannot be encoded, such as a null one,
        // leaves neither a group nor half an element behind.
        if (!part.save(&buffer, "PNG")) return;
        Open();
        out_ << "<image x=\"";
        out_.Number(r.x()) << "\" y=\"";
        out_.Number(r.y()) << "\" width=\"";
        out_.Number(r.width()) << "\" height=\"";
        // Without preserveAspectRatio none, SVG would keep the picture's proportions and leave
        // part of the target rectangle empty; the painter stretches it.
        out_.Number(r.height())
            << "\" preserveAspectRatio=\"none\" xlink:href=\"data:image/png;base64,";
        const QByteArray data = png.toBase64();
        out_ << std::string_view(data.constData(), std::size_t(data.size())) << "\"/>\n";
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

private:
    // An inch is 25.4 mm: 4960 dots at 600 dpi are 209.97333 mm, written as 209.973. to_chars
    // ignores the locale, so the decimal sign is a point everywhere.
    void Millimetres(int dots) {
        // Six significant digits, as the page sizes were always written.
        char buf[32];
        const auto r =
            std::to_chars(buf, buf + sizeof buf, dots * 25.4 / dpi_, std::chars_format::general, 6);
        out_ << std::string_view(buf, std::size_t(r.ptr - buf));
    }

    // Cosmetic strokes keep their width in device dots whatever the transform.
    std::string_view Effect() const {
        // Put on each stroked element and not on the group, because vector-effect is not inherited
        // in SVG.
        return pen_.style() != Qt::NoPen && pen_.isCosmetic()
                   ? " vector-effect=\"non-scaling-stroke\""
                   : "";
    }

    // The group of the current state, opened when an element needs it and it is not the one
    // already open.
    void Open() {
        // The usual way out in a run of shapes with no state change between them: no text is built
        // or compared.
        if (!stale_ && groupOpen_) return;
        // Not stale yet no group open is the case after UpdateClip closed it: state_ still holds
        // and is written again as it is.
        if (stale_) {
            stale_ = false;
            state_.clear();
            AppendBrush(state_, brush_);
            AppendPen(state_, pen_);
            if (!transform_.isIdentity()) {
                state_ += " transform=\"matrix(";
                // QTransform's elements in this order are the a, b, c, d, e, f of an SVG matrix,
                // the shift last.
                for (double v : {transform_.m11(), transform_.m12(), transform_.m21(),
                                 transform_.m22(), transform_.dx(), transform_.dy()}) {
                    AppendSvgNumber(state_, v);
                    state_ += ',';
                }
                // Overwrites the comma after the last number: a shift by 30,40 ends as
                // matrix(1,0,0,1,30,40).
                state_.back() = ')';
                state_ += '"';
            }
            if (opacity_ != 1) AppendAttribute(state_, "opacity", opacity_);
        }
        // Catches a state that was changed and put back, for example a pen switched to red and
        // back to black with nothing drawn in red: the open group goes on.
        if (groupOpen_ && state_ == openState_) return;
        CloseGroup();
        out_ << "<g " << state_ << ">\n";
        openState_ = state_;
        groupOpen_ = true;
    }
    // Does nothing when no group is open, so callers need not ask. openState_ keeps its old text,
    // which counts only while groupOpen_ is set.
    void CloseGroup() {
        if (groupOpen_) out_ << "</g>\n";
        groupOpen_ = false;
    }
    // Call CloseGroup first. The state group lies inside the clip group, so the tag written here
    // would otherwise end the state group while groupOpen_ still said it was open.
    void CloseClip() {
        if (clipOpen_) out_ << "</g>\n";
        clipOpen_ = false;
    }

    // A clip is a clip path in device dots around the groups that follow; one that holds the
    // whole view clips nothing (the area's own clip, which the view box already makes).
    void UpdateClip() {
        QPainter* p = painter();
        std::optional<QPainterPath> clip;
        if (p && p->hasClipping()) {
            // The painter gives the clip in logical coordinates; the combined transform takes it
            // to device dots, the units of the view box.
            clip = p->combinedTransform().map(p->clipPath());
            if (CoversView(*clip)) clip.reset();
        }
        // Nothing to open or close, so the current state group can stay open and take more shapes.
        if (!clip && !clipOpen_) return;
        // The old clip is closed even when a new one follows: clips replace each other and are not
        // nested, as clipPath already gives the painter's whole clip.
        CloseGroup();
        CloseClip();
        if (!clip) return;
        // Numbered from 1, so each group's url finds its own path. The path is written while no
        // state group is open, which keeps the state's transform off its device dots.
        ++clips_;
        out_ << "<clipPath id=\"plova-clip";
        out_.Int(clips_) << "\"><path"
                         << (clip->fillRule() == Qt::OddEvenFill ? " clip-rule=\"evenodd\"" : "")
                         << " d=\"";
        PathData(*clip);
        out_ << "\"/></clipPath>\n<g clip-path=\"url(#plova-clip";
        out_.Int(clips_) << ")\">\n";
        clipOpen_ = true;
    }
    // True only for a single part whose points all lie on the corners of its bounding box, with
    // that box reaching over the view on all four sides. An empty clip has no parts, so it stays a
    // clip and hides what follows.
    bool CoversView(const QPainterPath& clip) const {
        const QList<QPolygonF> parts = clip.toFillPolygons();
        if (parts.size() != 1) return false;
        const QRectF box = parts[0].boundingRect();
        for (const QPointF& q : parts[0])
            if ((q.x() != box.left() && q.x() != box.right()) ||
                (q.y() != box.top() && q.y() != box.bottom()))
                return false; // not a rectangle
        // Allows for rounding in the mapped clip: with a width of 1000, a right edge at
        // 999.9999999 still covers the view.
        constexpr double e = 1e-6;
        return box.left() <= e && box.top() <= e && box.right() >= size_.width() - e &&
               box.bottom() >= size_.height() - e;
    }

    // Qt stores a cubic curve as one CurveTo element and two data elements. Only the first writes
    // a letter, so the three points follow one C: "M0,0 C1,2 3,4 5,6".
    void PathData(const QPainterPath& path) {
        const int n = path.elementCount();
        for (int i = 0; i < n; ++i) {
            const QPainterPath::Element& e = path.elementAt(i);
            if (i > 0) out_ << ' ';
            switch (e.type) {
            case QPainterPath::MoveToElement:
                out_ << 'M';
                break;
            case QPainterPath::LineToElement:
                out_ << 'L';
                break;
            case QPainterPath::CurveToElement:
                out_ << 'C';
                break;
            case QPainterPath::CurveToDataElement:
                break;
            }
            out_.Number(e.x) << ',';
            out_.Number(e.y);
        }
    }

    // Integer points (the printer drawing's) skip the test for a whole value.
    SvgStream& Coordinate(int v) { return out_.Int(v); }
    SvgStream& Coordinate(qreal v) { return out_.Number(v); }

    // A polyline is open and unfilled. A polygon is a path back to its first point, without
    // closing it: that is how the painter strokes it (ends, not a join, at the first point).
    template <typename Point> void DrawPoints(const Point* pts, int count, PolygonDrawMode mode) {
        // Returns before Open, and guards pts[0], which is read further down.
        if (count < 1) return;
        Open();
        // The group may carry a brush, and SVG would fill even an open polyline with it, so the
        // fill is switched off on the element.
        if (mode == PolylineMode) {
            out_ << "<polyline fill=\"none\"" << Effect() << " points=\"";
            for (int i = 0; i < count; ++i) {
                if (i > 0) out_ << ' ';
                Coordinate(pts[i].x()) << ',';
                Coordinate(pts[i].y());
            }
        } else {
            out_ << "<path" << Effect()
                 << (mode == WindingMode ? " fill-rule=\"nonzero\"" : " fill-rule=\"evenodd\"")
                 << " d=\"M";
            for (int i = 0; i < count; ++i) {
                if (i > 0) out_ << " L";
                Coordinate(pts[i].x()) << ',';
                Coordinate(pts[i].y());
            }
            // Three corners 0,0 9,0 9,9 become "M0,0 L9,0 L9,9 L0,0". If the last point already
            // equals the first, nothing is added, as that would be a segment of length zero; a
            // single point stays a bare M.
            if (count > 1 && pts[count - 1] != pts[0]) {
                out_ << " L";
                Coordinate(pts[0].x()) << ',';
                Coordinate(pts[0].y());
            }
        }
        out_ << "\"/>\n";
    }

    // One Open serves the whole batch, since the state cannot change within a call. SVG takes no
    // negative sizes, so each rectangle is normalized first: x 10 with width -4 becomes x 6 with
    // width 4.
    template <typename Rect> void DrawRects(const Rect* rects, int count) {
        Open();
        for (int i = 0; i < count; ++i) {
            const Rect r = rects[i].normalized();
            out_ << "<rect" << Effect() << " x=\"";
            Coordinate(r.x()) << "\" y=\"";
            Coordinate(r.y()) << "\" width=\"";
            Coordinate(r.width()) << "\" height=\"";
            Coordinate(r.height()) << "\"/>\n";
        }
    }

    SvgStream out_;
    QSize size_;
    int dpi_;
    bool clipToView_;
    // The painter's state as last reported by updateState, which may be ahead of the group open in
    // the file.
    QPen pen_;
    QBrush brush_;
    QTransform transform_;
    double opacity_ = 1;
    // Starts out true so that the first shape builds the group text even if no state was reported
    // before it.
    bool stale_ = true;
    // The attributes of the current state, and those of the group last written.
    std::string state_, openState_;
    bool groupOpen_ = false;
    bool clipOpen_ = false;
    long long clips_ = 0;
};

// Size and dpi are kept here as well, because metric answers without the engine. dpi must not be
// 0: the millimetre sizes are divided by it.
SvgWriter::SvgWriter(QIODevice& out, const QSize& size, int dpi, bool clipToView)
    : engine_(std::make_unique<SvgPaintEngine>(out, size, dpi, clipToView)), size_(size),
      dpi_(dpi) {}

// Defined here because the header only declares SvgPaintEngine, and the unique_ptr needs the
// complete type to delete it.
SvgWriter::~SvgWriter() = default;

// The same engine on every call; it stays owned by the writer.
QPaintEngine* SvgWriter::paintEngine() const {
    return engine_.get();
}

bool SvgWriter::WriteFailed() const {
    return engine_->failed();
}

// Millimetres are whole numbers here: 4960 dots at 600 dpi answer 210, while the document itself
// says 209.973.
int SvgWriter::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth:
        return size_.width();
    case PdmHeight:
        return size_.height();
    case PdmWidthMM:
        return qRound(size_.width() * 25.4 / dpi_);
    case PdmHeightMM:
        return qRound(size_.height() * 25.4 / dpi_);
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    // Logical and physical resolution are the same, so a font in points gets the size that
    // drawTextItem writes.
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return dpi_;
    case PdmDevicePixelRatio:
        return 1;
    // The same ratio of 1 as a fixed-point integer, that is, multiplied by Qt's scale factor.
    case PdmDevicePixelRatioScaled:
        return int(devicePixelRatioFScale());
    default:
        return QPaintDevice::metric(metric);
    }
}

} // namespace plova
