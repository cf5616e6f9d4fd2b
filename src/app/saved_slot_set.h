#pragma once
// The slots as the saved slot lists hold them, for the headless commands (no Qt types here).

#include <string>

#include "model/slot_set.h"

namespace plova {

// Reads "stock1.txt" .. "stock3.txt" of dir (empty: the program's folder). A list that is
// missing or unreadable is an error in one line naming the file.
bool ReadSavedSlotSet(const std::string& dir, SlotSet& out, std::string& error);

} // namespace plova
