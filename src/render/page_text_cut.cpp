#include "render/page_text_cut.h"

#include <cstdint>

namespace plova {

namespace {

bool IsContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The byte offset after n more characters from i, or the size.
std::size_t Advance(std::string_view s, std::size_t i, std::size_t n) {
    for (; n > 0 && i < s.size(); --n) {
        ++i;
        while (i < s.size() && IsContinuation(s[i])) ++i;
    }
    return i;
}

} // namespace

std::string_view CutToRoom(std::string_view text, double room,
                           const std::function<float(std::string_view)>& width) {
    const std::size_t cap = Advance(text, 0, kMaxPageTextChars);
    auto reaches = [&](std::size_t end) { return !(double(width(text.substr(0, end))) < room); };
    // Short texts, the page's own, are kept whole without a measurement beyond the one below.
    std::size_t lo = 0, hi = Advance(text, 0, 64);
    for (std::size_t n = 64;; n *= 2) {
        if (hi >= cap) {
            hi = cap;
            if (!reaches(hi)) return text.substr(0, cap);
            break;
        }
        if (reaches(hi)) break;
        lo = hi;
        hi = Advance(text, 0, 2 * n);
    }
    // The front of lo bytes is short of the room (or empty), that of hi reaches it: find the
    // first character that does.
    while (Advance(text, lo, 1) < hi) {
        std::size_t mid = lo + (hi - lo) / 2;
        while (mid > lo && IsContinuation(text[mid])) --mid;
        if (mid == lo) mid = Advance(text, lo, 1);
        if (reaches(mid))
            hi = mid;
        else
            lo = mid;
    }
    return text.substr(0, hi);
}

} // namespace plova
