#pragma once
// A surface that draws on another one and keeps the log of what it drew, slot by slot, as the
// boxes the page lint reads. Text is measured by the surface drawn on, so the boxes are the
// texts as really drawn.

#include <vector>

#include "render/driver.h"
#include "render/page_lint.h"
#include "render/recording_surface.h"

namespace plova {

class DrawingRecorder final : public RecordingSurface, public SlotObserver {
public:
    explicit DrawingRecorder(DrawSurface& drawOn);

    // The ink of every slot drawn so far (slots ended before drawing anything have none).
    const std::vector<SlotInk>& Slots() const { return slots_; }

    void SlotBegins(int slotNo) override;
    void SlotEnds(int slotNo, const PlovaState& st) override;

protected:
    void DoSetPen(std::int16_t style, std::int32_t width, Rgb colour) override;
    void DoReleasePen() override;
    void DoSetFill(std::optional<Rgb> colour) override;
    void DoReleaseFill() override;
    void DoDrawLine(float x1, float y1, float x2, float y2) override;
    void DoDrawPolyline(const DevicePoint* pts, std::int32_t count) override;
    void DoDrawPolygon(const DevicePoint* pts, std::int32_t count) override;
    void DoDrawCircle(float cx, float cy, float r) override;
    void DoDrawBox(float x1, float y1, float x2, float y2, Rgb outline) override;
    void DoDrawFrame(float left, float top, float width, float height) override;
    void DoSelectTextFont(const TextFont& font) override;
    void DoReleaseTextFont() override;
    float DoTextWidth(std::string_view text) override;
    void DoDrawText(float x, float y, std::string_view text) override;
    void DoSetSeriesMirror(bool on) override;

private:
    DrawSurface& on_;
    std::vector<float> textWidths_; // mm, one per RecText of `ops`
    std::vector<SlotInk> slots_;
};

// Reads one slot's log: which ops are the frame and axis texts, series lines and markers,
// legend entries and comments. Series routines draw with the series mirror on, so a mirrored run
// that sets a pen is a series line, one that sets a fill is its markers, and the legend entry
// follows each outside the mirror. A series shows a point when a marker was drawn or a piece of
// its line holds a curve point inside the frame (not just where it enters and leaves). Comments
// are the texts in the slot's fixed-pitch face outside any series. textWidthsMm holds the width
// of each text of ops, in order.
SlotInk ReadSlotInk(int slotNo, const std::vector<RecOp>& ops,
                    const std::vector<float>& textWidthsMm, const std::string& fixedFace,
                    float dotsPerMmX, float dotsPerMmY);

} // namespace plova
