/*
 * Owns the Bullet world and controls how entries enter and leave it. add and remove hand out and
 * clear serials around insert and extract, which do the actual joining and leaving and wake the
 * neighbours. The header's modify uses insert and extract directly, which is why a serial survives
 * it.
 */
#include "BulletScene.h"

#include "CollisionEntry.h"

namespace physics {

namespace {

/// Reach of the wake-up test beyond an object's bounds, in world units.
constexpr btScalar kWakeMargin = 0.05f;

class Waker : public btBroadphaseAabbCallback {
public:
    // Returning true keeps the broadphase query going, so one call reaches all overlapping
    // objects.
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (object && !object->isStaticOrKinematicObject()) object->activate(true);
        return true;
    }
};

}  // namespace

BulletScene::BulletScene()
    : configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())) {
    world_->setGravity(btVector3(0, -9.81f, 0));
    // Objects that do not move keep their bounds; whatever moves them here updates them.
    world_->setForceUpdateAllAabbs(false);
    // Bullet asks this callback instead of making its own group and mask test.
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
}

// Walks backwards because each removal shortens the array.
BulletScene::~BulletScene() {
    // An entry leaves the world when it is destroyed, so one still here is alive: tell it.
    for (int i = world_->getNumCollisionObjects() - 1; i >= 0; --i) {
        btCollisionObject* object = world_->getCollisionObjectArray()[i];
        world_->removeCollisionObject(object);
        if (auto* entry = static_cast<CollisionEntry*>(object->getUserPointer())) {
            entry->left();
            entry->setSerial(0);
        }
    }
}

// Lives here because the header's modify template sees CollisionEntry only as a forward
// declaration.
bool BulletScene::isIn(const CollisionEntry& entry) {
    return entry.inWorld();
}

void BulletScene::insert(CollisionEntry& entry) {
    world_->addRigidBody(&entry.body(), entry.group(), entry.mask());
    entry.joined(this);
    wakeAround(entry.body());
}

void BulletScene::extract(CollisionEntry& entry) {
    wakeAround(entry.body());
    world_->removeRigidBody(&entry.body());
    entry.left();
}

// Serials start at 1, so 0 can mean "not in the world".
void BulletScene::add(CollisionEntry& entry) {
    if (entry.inWorld()) return;
    entry.setSerial(nextSerial_++);
    insert(entry);
}

void BulletScene::remove(CollisionEntry& entry) {
    if (!entry.inWorld()) return;
    extract(entry);
    entry.setSerial(0);
}

// With zero as the substep limit Bullet simulates the given time as one step and carries no
// remainder over.
void BulletScene::step(double seconds) {
    world_->stepSimulation(static_cast<btScalar>(seconds), 0, static_cast<btScalar>(seconds));
}

void BulletScene::wakeAround(const btCollisionObject& object) {
    btVector3 low;
    btVector3 high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
    Waker waker;
    broadphase_->aabbTest(low - margin, high + margin, waker);
}

}  // namespace physics
