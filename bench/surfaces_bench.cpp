// The screen and printer surfaces on one series of 32767 points with a marker at every point,
// against a bare QPainter drawing each marker as its own shape.
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

#include "render/page_output.h"
#include "render/printer_surface.h"
#include "render/screen_surface.h"

using namespace plova;

namespace {

// Times the screen and printer surfaces by drawing one shared damped-sine series as markers, as a
// polyline and as a full page of six frames. The drawing functions take a DrawSurface, so the same
// calls run on a ScreenSurface or on a PrinterSurface that paints into an in-memory PDF. Two
// benchmarks bypass the surfaces and draw circles straight through QPainter as the yardstick.
// Sizes are in millimetres until ToDeviceX and ToDeviceY, or a plain factor in the bare version,
// turn them into device units.
constexpr int kPoints = 32767;
constexpr float kMarker = 1.6f;

struct Pt {
    float x, y;
};

// A damped sine across a 68 x 58 mm frame at (35, 20).
const std::vector<Pt>& Series() {
    // Built on the first call and shared by every later one, so the sine is computed once per run.
    static const std::vector<Pt> pts = [] {
        std::vector<Pt> v(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            const double t = 10.0 * i / (kPoints - 1);
            const double y = std::exp(-t / 3) * std::sin(2 * M_PI * 0.7 * t);
            // Page y grows downwards, hence the subtraction: a sine value of 1 lands at 20 mm, 0
            // at 49 and -1 at 78. x runs from 35 to 103 mm.
            v[i] = {float(35 + 6.8 * t), float(78 - 58 * (y + 1) / 2)};
        }
        return v;
    }();
    return pts;
}

void Markers(DrawSurface& s, int kind) {
    s.SetPen(kSolid, 1, {0, 0, 0});
    s.SetFill(Rgb{255, 0, 0});
    // The radius gives the circle the area of a square of side S: 1.6 / sqrt(3.1415) is about 0.90
    // mm, an area of 2.56 square mm. h is a third of the triangle's height, about 0.55 mm.
    const float S = kMarker, r = S / std::sqrt(3.1415f), h = 0.6f * S / std::sqrt(3.0f);
    for (const Pt& p : Series()) {
        switch (kind) {
        case 0:
            s.DrawCircle(p.x, p.y, r);
            break;
        case 1: {
            // Base h below the point and apex 2h above it, so the centroid sits on the data point.
            // With a base of 1.2 S = 1.92 mm and a height of 3h = 1.66 mm the triangle is
            // equilateral.
            const DevicePoint t[3] = {{s.ToDeviceX(p.x - 0.6f * S), s.ToDeviceY(p.y + h)},
                                      {s.ToDeviceX(p.x + 0.6f * S), s.ToDeviceY(p.y + h)},
                                      {s.ToDeviceX(p.x), s.ToDeviceY(p.y - 2 * h)}};
            s.DrawPolygon(t, 3);
            break;
        }
        default:
            s.DrawBox(p.x - S / 2, p.y + S / 2, p.x + S / 2, p.y - S / 2, {0, 0, 0});
        }
    }
    s.ReleaseFill();
}

void Polyline(DrawSurface& s) {
    std::vector<DevicePoint> pts;
    pts.reserve(kPoints);
    for (const Pt& p : Series()) pts.push_back({s.ToDeviceX(p.x), s.ToDeviceY(p.y)});
    s.SetPen(kSolid, 1, {0, 0, 255});
    s.DrawPolyline(pts.data(), kPoints);
    s.ReleasePen();
}

// Each marker as its own shape, in device units of `dotsPerMm`.
void BareMarkers(QPainter& p, double dotsPerMm) {
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 0, 0));
    const double r = kMarker / std::sqrt(3.1415) * dotsPerMm;
    for (const Pt& q : Series()) p.drawEllipse(QPointF(q.x * dotsPerMm, q.y * dotsPerMm), r, r);
}

const char* const kKinds[] = {"circle", "triangle", "square"};

// The page of the page benchmark, without its texts: six frames of four series, each a line and
// a marker (circle, triangle, square, diamond) at every one of its 32767 points.
void WholePage(DrawSurface& s) {
    const Rgb colours[4] = {{255, 0, 0}, {0, 0, 255}, {0, 128, 0}, {128, 0, 128}};
    const float S = kMarker, r = S / std::sqrt(3.1415f), h = 0.6f * S / std::sqrt(3.0f);
    std::vector<DevicePoint> line(kPoints);
    for (int g = 0; g < 6; ++g) {
        // Two columns by three rows; g / 2 is an integer division. Graph 5 gets column 1 and row
        // 2, an offset of (95, 180), so its frame starts at (130, 200) mm.
        const float ox = (g % 2) * 95.0f, oy = (g / 2) * 90.0f;
        s.SetPen(kSolid, 2, {0, 0, 0});
        s.DrawFrame(35 + ox, 20 + oy, 68, 58);
        for (int k = 0; k < 4; ++k) {
            // Each series is the same curve moved 4 mm further down, so the fourth lies 12 mm
            // below the first.
            const float dy = 4.0f * k;
            // Switched on for both the line and the markers of a series and off again afterwards,
            // so that the next frame is drawn without it.
            s.SetSeriesMirror(true);
            s.SetPen(kSolid, 1, colours[k]);
            for (int i = 0; i < kPoints; ++i)
                line[i] = {s.ToDeviceX(Series()[i].x + ox), s.ToDeviceY(Series()[i].y + oy + dy)};
            s.DrawPolyline(line.data(), kPoints);
            s.ReleasePen();
            s.SetPen(kSolid, 1, {0, 0, 0});
            s.SetFill(colours[k]);
            for (const Pt& q : Series()) {
                // d is half the diamond's diagonal, about 1.13 mm, which gives it the same area as
                // the square marker.
                const float x = q.x + ox, y = q.y + oy + dy, d = S / std::sqrt(2.0f);
                switch (k) {
                case 0:
                    s.DrawCircle(x, y, r);
                    break;
                case 1: {
                    const DevicePoint t[3] = {{s.ToDeviceX(x - 0.6f * S), s.ToDeviceY(y + h)},
                                              {s.ToDeviceX(x + 0.6f * S), s.ToDeviceY(y + h)},
                                              {s.ToDeviceX(x), s.ToDeviceY(y - 2 * h)}};
                    s.DrawPolygon(t, 3);
                    break;
                }
                case 2:
                    s.DrawBox(x - S / 2, y + S / 2, x + S / 2, y - S / 2, {0, 0, 0});
                    break;
                default: {
                    const DevicePoint q4[4] = {{s.ToDeviceX(x + d), s.ToDeviceY(y)},
                                               {s.ToDeviceX(x), s.ToDeviceY(y - d)},
                                               {s.ToDeviceX(x - d), s.ToDeviceY(y)},
                                               {s.ToDeviceX(x), s.ToDeviceY(y + d)}};
                    s.DrawPolygon(q4, 4);
                }
                }
            }
            s.ReleaseFill();
            s.SetSeriesMirror(false);
        }
    }
}

void BM_ScreenMarkers(benchmark::State& state) {
    // The surface is made outside the loop: its construction is not timed, and later iterations
    // draw over the markers of earlier ones.
    ScreenSurface s(ScreenScale(15, 15));
    for (auto _ : state) Markers(s, int(state.range(0)));
    state.SetLabel(kKinds[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ScreenMarkers)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_ScreenMarkersMirrored(benchmark::State& state) {
    ScreenSurface s(ScreenScale(15, 15));
    // Otherwise the same work as the circle case of BM_ScreenMarkers, so the difference between
    // the two is the cost of mirroring.
    s.SetSeriesMirror(true);
    for (auto _ : state) Markers(s, 0);
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_ScreenMarkersMirrored)->Unit(benchmark::kMillisecond);

void BM_ScreenPolyline(benchmark::State& state) {
    ScreenSurface s(ScreenScale(15, 15));
    for (auto _ : state) Polyline(s);
}
BENCHMARK(BM_ScreenPolyline)->Unit(benchmark::kMillisecond);

void BM_ScreenWholePage(benchmark::State& state) {
    for (auto _ : state) {
        // A new surface for each iteration, so the time includes setting up the page, unlike in
        // the marker benchmarks.
        ScreenSurface s(ScreenScale(15, 15));
        WholePage(s);
        benchmark::DoNotOptimize(s.Page().constBits());
    }
}
BENCHMARK(BM_ScreenWholePage)->Unit(benchmark::kMillisecond);

void BM_ScreenBareQPainterCircles(benchmark::State& state) {
    // An A4 page at 96 dpi: 210 mm * 56.69291 / 15 is about 794 pixels.
    QImage img(794, 1123, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (auto _ : state) {
        QPainter p(&img);
        BareMarkers(p, 56.69291 / 15);
    }
}
BENCHMARK(BM_ScreenBareQPainterCircles)->Unit(benchmark::kMillisecond);

// One PDF page at 600 dpi, written to memory (compression included).
template <class Draw> void PdfPage(benchmark::State& state, Draw draw) {
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        auto pdf = MakePdfWriter(&buffer, 600);
        QPainter p(pdf.get());
        draw(p);
        // Ending the painter completes the PDF in the buffer; a size taken earlier would miss what
        // is written at the end.
        p.end();
        bytes = buffer.size();
    }
    state.counters["pdf_bytes"] = double(bytes);
}

void BM_PdfMarkers(benchmark::State& state) {
    PdfPage(state, [&](QPainter& p) {
        PrinterSurface s(p, PrinterScaleForDpi(15, 15, 600, 600));
        Markers(s, int(state.range(0)));
        // Flushed before the count is read, so that shapes still held back are included in it.
        s.Flush();
        state.counters["painted"] = double(s.ShapesPainted());
    });
    state.SetLabel(kKinds[state.range(0)]);
}
BENCHMARK(BM_PdfMarkers)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void BM_PdfPolyline(benchmark::State& state) {
    PdfPage(state, [](QPainter& p) {
        PrinterSurface s(p, PrinterScaleForDpi(15, 15, 600, 600));
        Polyline(s);
    });
}
BENCHMARK(BM_PdfPolyline)->Unit(benchmark::kMillisecond);

void BM_PdfWholePage(benchmark::State& state) {
    PdfPage(state, [](QPainter& p) {
        PrinterSurface s(p, PrinterScaleForDpi(15, 15, 600, 600));
        WholePage(s);
    });
}
BENCHMARK(BM_PdfWholePage)->Unit(benchmark::kMillisecond);

void BM_PdfBareQPainterCircles(benchmark::State& state) {
    // 56.69291 / 2.4 is about 23.6 dots per mm, which is 600 dpi, matching the writer's
    // resolution.
    PdfPage(state, [](QPainter& p) { BareMarkers(p, 56.69291 / 2.4); });
}
BENCHMARK(BM_PdfBareQPainterCircles)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must precede the QGuiApplication, which picks its platform plugin when constructed. A value
    // already set by the caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
