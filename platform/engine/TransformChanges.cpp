/*
 * Each listed transform stores its own place as index + 1, so listing, testing and removing one
 * take no search.
 */
#include "TransformChanges.h"

#include "Transform.h"

namespace engine {

void TransformChanges::note(Transform& transform) {
    if (!listening_ || transform.changeSlot_ != 0) return;
    noted_.push_back(&transform);
    transform.changeSlot_ = static_cast<std::uint32_t>(noted_.size());
}

void TransformChanges::forget(Transform& transform) {
    // Blanked, not erased: the slots of later transforms must keep matching their indexes.
    noted_[transform.changeSlot_ - 1] = nullptr;
    transform.changeSlot_ = 0;
}

bool TransformChanges::isNoted(const Transform& transform) {
    return transform.changeSlot_ != 0;
}

void TransformChanges::clear() {
    for (Transform* t : noted_)
        if (t) t->changeSlot_ = 0;
    noted_.clear();
}

}  // namespace engine
