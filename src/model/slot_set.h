#pragma once
// The files of the six graph slots A..F, as the slot boxes hold them: a slot is drawn when its
// format file is named; an empty numeric or comment name leaves that part out.

#include <array>
#include <string>

namespace plova {

struct SlotFiles {
    std::string format, numeric, comment;
};
using SlotSet = std::array<SlotFiles, 6>; // A..F

} // namespace plova
