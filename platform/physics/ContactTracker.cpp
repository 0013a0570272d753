/*
 * Turns Bullet's contact manifolds into enter and stay reports and hands them to the components
 * concerned. `collect` runs after a step: it sorts the manifolds by pair, merges those of one pair
 * and compares the keys with `touching_`, the sorted keys of the step before. `queue` copies what
 * a report needs out of the manifold, because delivery comes later. `deliver` then empties the
 * queue and checks both sides again before each call, since a handler can destroy or hide either
 * one.
 */
#include "ContactTracker.h"

#include <algorithm>

#include "BoxCollider.h"
#include "BulletMath.h"
#include "CollisionEntry.h"
#include "Rigidbody.h"
#include "engine/SceneObject.h"

namespace physics {

namespace {

// The smaller serial goes in the high half, so the order of the two bodies does not matter:
// serials 7 and 3 give (3 << 32) | 7, and so do 3 and 7.
std::uint64_t pairKey(std::uint32_t a, std::uint32_t b) {
    const auto low = static_cast<std::uint64_t>(std::min(a, b));
    const auto high = static_cast<std::uint64_t>(std::max(a, b));
    return (low << 32) | high;
}

CollisionEntry* entryOf(const btCollisionObject* object) {
    return static_cast<CollisionEntry*>(object->getUserPointer());
}

class OverlapTest : public btCollisionWorld::ContactResultCallback {
public:
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet can also report points that are still a small gap apart, so being called does not
        // prove an overlap.
        if (point.getDistance() <= 0.0f) overlapping = true;
        return 0.0f;
    }
    bool overlapping = false;
};

bool overlapNow(btCollisionWorld& world, CollisionEntry& a, CollisionEntry& b) {
    OverlapTest test;
    world.contactPairTest(&a.body(), &b.body(), test);
    return test.overlapping;
}

}  // namespace

void ContactTracker::collect(btCollisionWorld& world) {
    btDispatcher& dispatcher = *world.getDispatcher();
    contacts_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        CollisionEntry* a = entryOf(m->getBody0());
        CollisionEntry* b = entryOf(m->getBody1());
        if (!a || !b || a->serial() == 0 || b->serial() == 0) continue;
        // A trigger pair counts from the bounds' overlap on: it is tested at the step's end.
        if (points == 0 && !a->isTrigger() && !b->isTrigger()) continue;
        int firstPenetrating = -1;
        for (int j = 0; j < points && firstPenetrating < 0; ++j)
            if (m->getContactPoint(j).getDistance() <= 0.0f) firstPenetrating = j;
        // The manifold's index breaks ties in the sort below, since std::sort does not keep equal
        // keys in their order.
        contacts_.push_back({pairKey(a->serial(), b->serial()), static_cast<std::size_t>(i), a, b,
                             m, firstPenetrating});
    }
    std::sort(contacts_.begin(), contacts_.end(), [](const Contact& x, const Contact& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });

    // Both lists are sorted by key: one walk finds which pairs are new.
    next_.clear();
    std::size_t before = 0;
    for (std::size_t i = 0; i < contacts_.size();) {
        // A compound meets another object through one manifold per child: one pair.
        const Contact* chosen = &contacts_[i];
        std::size_t end = i;
        // The first manifold with a penetrating point stands for the pair, or the first of all
        // when none has one: with `firstPenetrating` values -1, 2, 0 the second is chosen and the
        // third does not replace it.
        for (; end < contacts_.size() && contacts_[end].key == contacts_[i].key; ++end)
            if (chosen->firstPenetrating < 0 && contacts_[end].firstPenetrating >= 0)
                chosen = &contacts_[end];
        i = end;
        const Contact& c = *chosen;
        const bool penetrating = c.firstPenetrating >= 0;
        while (before < touching_.size() && touching_[before] < c.key) ++before;
        const bool was = before < touching_.size() && touching_[before] == c.key;
        if (c.a->isTrigger() || c.b->isTrigger()) {
            // Skipping the push forgets the pair, so a body that leaves and comes back gets an
            // enter report again, not a stay.
            if (!overlapNow(world, *c.a, *c.b)) continue;
            next_.push_back(c.key);
            queue(was ? Kind::TriggerStay : Kind::TriggerEnter, c);
        } else if (was || penetrating) {
            // A pair already touching stays listed while it has contact points, even if they all
            // show a gap; a new pair needs a penetrating point to be listed.
            next_.push_back(c.key);
            if (!was) queue(Kind::CollisionEnter, c);
        }
    }
    touching_.swap(next_);
}

ContactTracker::Side ContactTracker::sideOf(const CollisionEntry& entry) {
    Side side;
    side.object = &entry.object();
    side.collider = entry.reportCollider();
    if (entry.isBody()) {
        side.rigidbody = entry.rigidbody();
        side.hasBody = true;
    }
    return side;
}

void ContactTracker::queue(Kind kind, const Contact& contact) {
    Report report{kind, {sideOf(*contact.a), sideOf(*contact.b)}};
    // The key is already in `next_` here, so a pair dropped for want of a collider gets no enter
    // report on later steps unless it separates first.
    if (!report.sides[0].collider || !report.sides[1].collider) return;
    if (kind == Kind::CollisionEnter) {
        const btManifoldPoint& p =
            contact.manifold->getContactPoint(std::max(contact.firstPenetrating, 0));
        const engine::Vec3 point =
            toEngine((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f);
        // Bullet's normal on the second object points toward the first.
        const engine::Vec3 normal = toEngine(p.m_normalWorldOnB);
        const engine::Vec3 va = toEngine(contact.a->contactVelocity());
        const engine::Vec3 vb = toEngine(contact.b->contactVelocity());
        Side& a = report.sides[0];
        Side& b = report.sides[1];
        // The relative velocity is the receiver's own minus the other's: with 5 for a and 2 for b
        // along x, a gets 3 and b gets -3. The normal is flipped for b, so that it points toward
        // the receiver on both sides.
        a.collision = {b.collider.get(), point, normal, va - vb};
        b.collision = {a.collider.get(), point, -normal, vb - va};
    }
    reports_.push_back(std::move(report));
}

bool ContactTracker::live(const Side& side) {
    const engine::SceneObject* object = side.object.get();
    if (!object || !object->activeInHierarchy()) return false;
    const BoxCollider* collider = side.collider.get();
    if (!collider || !collider->isActiveAndEnabled()) return false;
    if (!side.hasBody) return true;
    const Rigidbody* body = side.rigidbody.get();
    return body && body->isActiveAndEnabled();
}

void ContactTracker::deliver() {
    // Handlers cannot step the world, so nothing is queued while these go out.
    std::vector<Report> reports;
    reports.swap(reports_);
    for (Report& report : reports) {
        deliver(report, 0);
        deliver(report, 1);
    }
    reports.clear();
    // Hands the emptied buffer back so that its capacity is reused, unless new reports were queued
    // meanwhile.
    if (reports_.empty()) reports_.swap(reports);
}

void ContactTracker::deliver(Report& report, int receiving) {
    const Side& self = report.sides[receiving];
    const Side& other = report.sides[1 - receiving];
    if (!live(self) || !live(other)) return;
    // Handlers may add components to the object: call those that were there.
    std::vector<engine::Ref<engine::Component>> receivers;
    for (const auto& c : self.object->components()) receivers.emplace_back(c.get());
    for (const auto& receiver : receivers) {
        if (!live(self) || !live(other)) return;
        engine::Component* c = receiver.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        switch (report.kind) {
            case Kind::TriggerEnter:
                c->onTriggerEnter(*other.collider);
                break;
            case Kind::TriggerStay:
                c->onTriggerStay(*other.collider);
                break;
            case Kind::CollisionEnter:
                c->onCollisionEnter(self.collision);
                break;
        }
    }
}

}  // namespace physics
