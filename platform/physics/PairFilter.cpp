/*
 * Decides, before any narrowphase work, whether two broadphase proxies may become a pair: both
 * group masks must agree, and the two entries must not share an owner.
 */
#include "PairFilter.h"

#include "CollisionEntry.h"

namespace physics {

namespace {

const CollisionEntry* entryOf(const btBroadphaseProxy* proxy) {
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return object ? static_cast<const CollisionEntry*>(object->getUserPointer()) : nullptr;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                         btBroadphaseProxy* proxy1) const {
    if ((proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) == 0) return false;
    if ((proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask) == 0) return false;
    const CollisionEntry* a = entryOf(proxy0);
    const CollisionEntry* b = entryOf(proxy1);
    if (!a || !b) return true;
    // Two entries without an owner both hold null, which must not count as the same body.
    return a->ownerEntry() == nullptr || a->ownerEntry() != b->ownerEntry();
}

}  // namespace physics
