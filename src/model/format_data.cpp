#include "model/format_data.h"

#include <cmath>

#include "model/errors.h"
#include "model/item_reader.h"

namespace plova {

namespace {

// Messages of the format data file go out under the slot's format title, and only on screen,
// each at the line of the item it is about.
class Checks {
public:
    Checks(const ReadContext& ctx, const ItemReader& in)
        : ctx_(ctx), in_(in), title_(FormatTitle(ctx.slotNo)) {}

    bool reporting() const { return ctx_.mode == Mode::Reporting; }

    // A replacement: the drawing goes on.
    void Say(std::string_view text) const { Tell(text, Severity::Warning); }

    // The slot ends here, after its message.
    [[noreturn]] void End(std::string_view text) const {
        Tell(text, Severity::Error);
        throw DataError(DataError::Kind::Checked, "the format data file ends the slot");
    }

    // Replaces a value outside [lo, hi] by `fallback`, with its message.
    void Within(std::int16_t& v, int lo, int hi, std::int16_t fallback,
                std::string_view text) const {
        if (v >= lo && v <= hi) return;
        Say(text);
        v = fallback;
    }

private:
    void Tell(std::string_view text, Severity severity) const {
        plova::Say(ctx_, Message{title_, text, severity, in_.path(), in_.Line()});
    }

    const ReadContext& ctx_;
    const ItemReader& in_;
    std::string title_;
};

// The axis numbers have room for seven digits in all; an end of the range with more integer
// digits than the decimals leave would not fit its label.
bool FitsDigits(float v, std::int16_t decimals) {
    const auto limit = static_cast<float>(std::pow(10.0, 7 - decimals));
    return -limit < v && v < limit;
}

bool IsShift(float v) {
    return -1 < v && v < 1;
}

} // namespace

void ReadFixedPart(ItemReader& in, const ReadContext& ctx, float slotLeft, float rowTop,
                   FormatData& fd) {
    const Checks c(ctx, in);

    for (int i = 0; i < 3; ++i) in.SkipLine();
    fd.XAxisLength = in.ReadF32();
    fd.XMN = in.ReadF32();
    fd.XMX = in.ReadF32();
    fd.XLG = in.ReadI16();
    fd.FrameLeftOffset = in.ReadF32();
    fd.LegendTextSize = in.ReadF32();
    fd.CommentTextSize = in.ReadF32();
    fd.FNT = in.ReadI16();
    if (c.reporting() && !(fd.XMN < fd.XMX)) c.End(msg::XmnXmx);

    c.Within(fd.XLG, 0, 1, 0, msg::Xlg);
    c.Within(fd.FNT, 0, 1, 0, msg::Fnt);
    fd.NumberFace = fd.FNT == 1 ? "ＭＳ Ｐゴシック" : "ＭＳ Ｐ明朝";
    fd.FixedFace = fd.FNT == 1 ? "ＭＳ ゴシック" : "ＭＳ 明朝";

    in.SkipLine();
    fd.YAxisLength = in.ReadF32();
    fd.YMN = in.ReadF32();
    fd.YMX = in.ReadF32();
    fd.YLG = in.ReadI16();
    fd.FrameTopOffset = in.ReadF32();
    if (c.reporting() && !(fd.YMN < fd.YMX)) c.End(msg::YmnYmx);

    c.Within(fd.YLG, 0, 1, 0, msg::Ylg);
    fd.FrameLeft = slotLeft + fd.FrameLeftOffset;
    fd.OriginX = fd.FrameLeft;
    fd.FrameTop = rowTop + fd.FrameTopOffset;
    fd.OriginY = fd.FrameTop + fd.YAxisLength;

    in.SkipLine();
    in.SkipLine();
    fd.XNumberSize = in.ReadF32();
    fd.XND = in.ReadI16();
    fd.XDV = in.ReadF32();
    fd.XDS = in.ReadF32();
    c.Within(fd.XND, 0, 6, 0, msg::Xnd);
    if (fd.XDV < 1) {
        c.Say(msg::Xdv);
        fd.XDV = 1;
    }
    if (c.reporting()) {
        if (!FitsDigits(fd.XMN, fd.XND)) c.End(msg::XmnDigits);

        if (!FitsDigits(fd.XMX, fd.XND)) c.End(msg::XmxDigits);
    }
    if (!IsShift(fd.XDS)) {
        c.Say(msg::Xds);
        fd.XDS = 0;
    }

    in.SkipLine();
    fd.YNumberSize = in.ReadF32();
    fd.YND = in.ReadI16();
    fd.YDV = in.ReadF32();
    fd.YDS = in.ReadF32();
    c.Within(fd.YND, 0, 6, 0, msg::Ynd);
    if (fd.YDV < 1) {
        c.Say(msg::Ydv);
        fd.YDV = 1;
    }
    if (c.reporting()) {
        if (!FitsDigits(fd.YMN, fd.YND)) c.End(msg::YmnDigits);

        if (!FitsDigits(fd.YMX, fd.YND)) c.End(msg::YmxDigits);
    }
    if (!IsShift(fd.YDS)) {
        c.Say(msg::Yds);
        fd.YDS = 0;
    }

    in.SkipLine();
    in.SkipLine();
    fd.XTitleSize = in.ReadF32();
    fd.XLP = in.ReadI16();
    fd.XTitle = in.ReadText();
    c.Within(fd.XLP, 0, 2, 1, msg::Xlp);
    if (fd.XLP == 2) {
        // Numbers and title above the frame: the frame moves down to make room for them.
        const float room = fd.XNumberSize + fd.XTitleSize;
        fd.FrameTop += room;
        fd.OriginY += room;
    }

    in.SkipLine();
    fd.YTitleSize = in.ReadF32();
    fd.YLP = in.ReadI16();
    fd.YTitle = in.ReadText();
    c.Within(fd.YLP, 0, 2, 1, msg::Ylp);
}

void ReadSeriesLine(ItemReader& in, const ReadContext& ctx, SeriesStyle& ss, LegendCount& lc) {
    const Checks c(ctx, in);
    ss.MarkerKind = in.ReadI16();
    ss.MarkerSize = in.ReadF32();
    ss.PCL = in.ReadI16();
    ss.LTP = in.ReadI16();
    ss.IPL = in.ReadI16();
    ss.RPS = in.ReadI16();
    ss.LegendOffsetX = in.ReadF32();
    ss.SeriesLabel = in.ReadText();
    c.Within(ss.PCL, 0, 15, 0, msg::Pcl);
    if (ss.LTP > 5) {
        c.Say(msg::Ltp);
        ss.LTP = 0;
    }
    c.Within(ss.RPS, 0, 2, 0, msg::Rps);
    if (ss.RPS != 0) ++lc[ss.RPS];
}

} // namespace plova
