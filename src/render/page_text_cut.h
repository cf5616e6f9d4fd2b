#pragma once
// A text longer than the page is cut to what can lie on it before it is measured or drawn in
// full: a text of megabytes would otherwise be shaped whole, again for every measurement.

#include <cstddef>
#include <functional>
#include <string_view>

namespace plova {

// The most characters of one text that are measured or drawn: more than A4's width has dots at
// the finest printer resolution (39 685 at 4800 dpi), so more could not each take a dot; only
// characters of no width (or marks heaped on one) come that close together.
inline constexpr std::size_t kMaxPageTextChars = std::size_t{1} << 16;

// The front of a UTF-8 text that can lie within `room` mm of where it starts: up to and with the
// first character that reaches `room` (widths as `width` measures the front, never shrinking as
// it grows), and at most kMaxPageTextChars characters. The whole text when it is shorter. Costs a
// few measurements of at most twice the part kept.
std::string_view CutToRoom(std::string_view text, double room,
                           const std::function<float(std::string_view)>& width);

} // namespace plova
