#pragma once
// A metafile's object table: each creation takes the lowest free slot, as readers of the format
// fill their tables, and a deletion frees its slot for the next creation. Bounded, so that a
// recording that runs out of slots gets no more objects instead of indexes that wrap round.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace plova {

class ObjectTable {
public:
    explicit ObjectTable(std::size_t capacity) : capacity_(capacity) {}

    // nullopt when every slot is taken.
    std::optional<std::uint32_t> Take() {
        auto free = std::find(used_.begin(), used_.end(), false);
        const auto slot = static_cast<std::size_t>(free - used_.begin());
        if (free == used_.end()) {
            if (used_.size() >= capacity_) return std::nullopt;
            used_.push_back(true);
        } else {
            *free = true;
        }
        size_ = std::max(size_, slot + 1);
        return static_cast<std::uint32_t>(slot);
    }
    void Free(std::uint32_t slot) {
        if (slot < used_.size()) used_[slot] = false;
    }
    // The largest table the creations so far needed.
    std::size_t Size() const { return size_; }

private:
    std::size_t capacity_;
    std::vector<bool> used_;
    std::size_t size_ = 0;
};

} // namespace plova
