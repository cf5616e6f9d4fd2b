#include "render/page_lint.h"

#include <algorithm>

#include "layout/page.h"

namespace plova {

namespace {

// Boxes that merely touch, or overlap by rounding, do not collide.
constexpr float kSlackMm = 0.05f;

bool Overlap(const BoxMm& a, const BoxMm& b) {
    return std::min(a.right, b.right) - std::max(a.left, b.left) > kSlackMm &&
           std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kSlackMm;
}

std::string Letter(int slotNo) {
    return std::string(1, char('A' + slotNo - 1));
}

// How the warning names one piece of ink.
std::string Describe(const Ink& i) {
    switch (i.kind) {
    case InkKind::Frame:
        return "枠";
    case InkKind::AxisText:
        return "軸の文字「" + i.text + "」";
    case InkKind::Marker:
        return "点の印";
    case InkKind::LegendSample:
        return "凡例の線";
    case InkKind::LegendMarker:
        return "凡例の印";
    case InkKind::LegendLabel:
        return "凡例「" + i.text + "」";
    case InkKind::Comment:
        return "コメント「" + i.text + "」";
    }
    return "";
}

bool IsGraph(InkKind k) {
    return k == InkKind::Frame || k == InkKind::AxisText;
}

// The sheet's edges that a box reaches past, in the order left, top, right, bottom.
std::string EdgesPassed(const BoxMm& b) {
    const float w = float(kPageWidthTwips) / kTwipsPerMm;
    const float h = float(kPageHeightTwips) / kTwipsPerMm;
    std::string edges;
    auto add = [&](bool past, const char* name) {
        if (!past) return;
        if (!edges.empty()) edges += "・";
        edges += name;
    };
    add(b.left < -kSlackMm, "左");
    add(b.top < -kSlackMm, "上");
    add(b.right > w + kSlackMm, "右");
    add(b.bottom > h + kSlackMm, "下");
    return edges;
}

// One warning per kind of ink: the first piece that passes an edge names them all.
void OffSheet(const SlotInk& s, std::vector<LintWarning>& out) {
    constexpr int kKinds = int(InkKind::Comment) + 1;
    const Ink* first[kKinds] = {};
    std::string edges[kKinds];
    int count[kKinds] = {};
    for (const Ink& i : s.ink) {
        const std::string e = EdgesPassed(i.box);
        if (e.empty()) continue;
        const int k = int(i.kind);
        if (!first[k]) {
            first[k] = &i;
            edges[k] = e;
        }
        ++count[k];
    }
    for (int k = 0; k < kKinds; ++k) {
        if (!first[k]) continue;
        const std::string more =
            count[k] > 1 ? "など " + std::to_string(count[k]) + " 個" : std::string();
        out.push_back({kLintTitle, "スロット " + Letter(s.slotNo) + " の" + Describe(*first[k]) +
                                       more + "が用紙の" + edges[k] + "端からはみ出します。"});
    }
}

// The first piece of `a` (of the kinds `mine`) that lies on a piece of `b` (of the kinds
// `theirs`), with that piece.
template <class Mine, class Theirs>
bool FirstCollision(const SlotInk& a, const SlotInk& b, Mine mine, Theirs theirs, const Ink*& ia,
                    const Ink*& ib) {
    for (const Ink& x : a.ink) {
        if (!mine(x.kind)) continue;
        for (const Ink& y : b.ink) {
            if (!theirs(y.kind) || !Overlap(x.box, y.box)) continue;
            ia = &x;
            ib = &y;
            return true;
        }
    }
    return false;
}

void Collisions(const std::vector<SlotInk>& slots, std::vector<LintWarning>& out) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (std::size_t j = i + 1; j < slots.size(); ++j) {
            const SlotInk& a = slots[i];
            const SlotInk& b = slots[j];
            const Ink *x = nullptr, *y = nullptr;
            if (FirstCollision(a, b, IsGraph, IsGraph, x, y))
                out.push_back({kLintTitle, "スロット " + Letter(a.slotNo) + " の" + Describe(*x) +
                                               "がスロット " + Letter(b.slotNo) + " の" +
                                               Describe(*y) + "に重なります。"});
        }
    }
    // A comment block against everything another slot drew, both ways round.
    auto comment = [](InkKind k) { return k == InkKind::Comment; };
    auto any = [](InkKind) { return true; };
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (std::size_t j = 0; j < slots.size(); ++j) {
            if (i == j) continue;
            const Ink *x = nullptr, *y = nullptr;
            // A pair of comment blocks is told once, from the earlier slot.
            auto theirs = [&](InkKind k) { return any(k) && !(comment(k) && j < i); };
            if (FirstCollision(slots[i], slots[j], comment, theirs, x, y))
                out.push_back({kLintTitle, "スロット " + Letter(slots[i].slotNo) +
                                               " のコメントがスロット " + Letter(slots[j].slotNo) +
                                               " の" + Describe(*y) + "にかかります（" +
                                               Describe(*x) + "）。"});
        }
    }
}

void UnseenSeries(const SlotInk& s, std::vector<LintWarning>& out) {
    for (std::size_t k = 0; k < s.seriesDrawn.size(); ++k) {
        if (s.seriesDrawn[k]) continue;
        out.push_back({kLintTitle, "スロット " + Letter(s.slotNo) + " の系列 " +
                                       std::to_string(k + 1) + " は点がすべて枠の外にあります。"});
    }
}

} // namespace

std::vector<LintWarning> LintPage(const std::vector<SlotInk>& slots) {
    std::vector<LintWarning> out;
    for (const SlotInk& s : slots) {
        OffSheet(s, out);
        UnseenSeries(s, out);
    }
    Collisions(slots, out);
    return out;
}

} // namespace plova
