/*
 * Hands out index and generation pairs and reuses released indices, latest first; the generation
 * raised on release tells the new holder of an index from the old one.
 */
#include "HandleTable.h"

namespace engine {

HandleTable::HandleTable() : generations_(1, 0) {}

HandleId HandleTable::acquire() {
    if (!free_.empty()) {
        const std::uint32_t index = free_.back();
        free_.pop_back();
        return {index, generations_[index]};
    }
    generations_.push_back(1);
    return {static_cast<std::uint32_t>(generations_.size() - 1), 1};
}

void HandleTable::release(HandleId id) {
    // A second release of the same handle stops here, so an index enters the free list once.
    if (!alive(id)) return;
    ++generations_[id.index];
    free_.push_back(id.index);
}

}  // namespace engine
