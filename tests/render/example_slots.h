#pragma once
// The bundled example page's six slots, from the source tree's examples/ folder.

#include <string>

#include "model/slot_set.h"

namespace plova::testing {

inline SlotSet ExampleSlots() {
    SlotSet set;
    const std::string dir = std::string(PLOVA_EXAMPLES) + "/";
    for (int i = 0; i < 6; ++i) {
        const std::string l(1, char('a' + i));
        set[static_cast<std::size_t>(i)] = {dir + l + "_format.dat", dir + l + "_numeric.dat",
                                            dir + l + "_comment.txt"};
    }
    return set;
}

} // namespace plova::testing
