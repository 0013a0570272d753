// One physics step (0.02 s) of a level-sized scene — a driven box standing in for the car,
// pushed by a force each step, 300 static boxes (the ground among them) and 50 dynamic boxes —
// through the engine and the physics module, beside the same world built and stepped by Bullet
// alone. Then a table of larger worlds, each beside Bullet alone: 2,000 still pillars as roots;
// the same under one still group, as a level's scenery is; the same with 20 of them on a parent
// that moves every step, as a level's moving props are (Bullet alone moves 20 kinematic
// bodies). Target: the module within 1.2 x Bullet alone on every row. The machine's load moves
// both figures; compare them from one run with --benchmark_repetitions=10
// --benchmark_enable_random_interleaving=true.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsModule.h"
#include "physics/Rigidbody.h"

namespace {

constexpr int kStaticBoxes = 300;  // the ground and 299 pillars
constexpr int kDynamicBoxes = 50;
constexpr float kStep = 0.02f;
/// Steps run before timing, so the loose boxes settle (and fall asleep) as in a level.
constexpr int kWarmUpSteps = 200;
/// Steps timed: 40 s of game time, two laps of the car. Over these both sides simulate the same
/// motion (their poses were found bit-identical), so they time the same work.
constexpr int kTimedSteps = 2000;

struct Box {
    btVector3 position;
    btVector3 size;
};

/// The scene both sides build, in the same order.
struct Scene {
    std::vector<Box> statics;
    std::vector<Box> dynamics;
    Box car{{3, 0.5f, 3}, {2, 1, 4}};
};

Scene makeScene() {
    Scene scene;
    scene.statics.push_back({{0, -0.5f, 0}, {200, 1, 200}});
    for (int i = 0; i < kStaticBoxes - 1; ++i) {
        const auto x = static_cast<float>(i % 20);
        const auto z = static_cast<float>(i / 20);
        scene.statics.push_back({{-57 + 6 * x, 1, -42 + 6 * z}, {1, 2, 1}});
    }
    for (int i = 0; i < kDynamicBoxes; ++i) {
        const auto x = static_cast<float>(i % 10);
        const auto z = static_cast<float>(i / 10);
        scene.dynamics.push_back({{-24 + 6 * x, 0.5f, -9 + 6 * z}, {1, 1, 1}});
    }
    return scene;
}

constexpr float kCarMass = 10.0f;

/// Drives the car after a point going round a circle of 20 units through the pillars and the
/// loose boxes (one lap in about 20 s): a spring force, level with the ground, at most 200 N.
btVector3 carForce(long step, const btVector3& position, const btVector3& velocity) {
    const float angle = 0.3f * kStep * static_cast<float>(step);
    const btVector3 target(20.0f * std::cos(angle), position.y(), 20.0f * std::sin(angle));
    btVector3 force = (target - position) * 40.0f - velocity * 20.0f;
    force.setY(0);
    const float strength = force.length();
    return strength > 200.0f ? force * (200.0f / strength) : force;
}

// --- through the module

class Driver : public engine::Component {
public:
    void onPhysicsStep() override {
        auto* body = object().getComponent<physics::Rigidbody>();
        const engine::Vec3 p = transform().position();
        const engine::Vec3 v = body->velocity();
        const btVector3 f = carForce(step_++, {p.x, p.y, p.z}, {v.x, v.y, v.z});
        body->addForce({f.x(), f.y(), f.z()});
    }

private:
    long step_ = 0;
};

void addBox(engine::Engine& engine, const Box& box, float mass) {
    engine::SceneObject& o = engine.createObject("Box");
    o.transform().setPosition({box.position.x(), box.position.y(), box.position.z()});
    if (mass > 0) o.addComponent<physics::Rigidbody>().setMass(mass);
    o.addComponent<physics::BoxCollider>().setSize({box.size.x(), box.size.y(), box.size.z()});
}

void BM_StepThroughModule(benchmark::State& state) {
    engine::EngineSettings settings;
    settings.contentDir = std::filesystem::temp_directory_path() / "stuntcar-physics-bench-none";
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    physics::installPhysics(engine);
    const Scene scene = makeScene();
    for (const Box& b : scene.statics) addBox(engine, b, 0);
    for (const Box& b : scene.dynamics) addBox(engine, b, 1);
    addBox(engine, scene.car, kCarMass);
    engine.findObjects("Box", true).back()->addComponent<Driver>();
    for (int i = 0; i < kWarmUpSteps; ++i) engine.runFrame(kStep);

    for (auto _ : state) engine.runFrame(kStep);
}
BENCHMARK(BM_StepThroughModule)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);

// --- Bullet alone

struct BulletAlone {
    explicit BulletAlone(bool updateEveryBound, const Scene& scene = makeScene()) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(updateEveryBound);
        for (const Box& b : scene.statics) add(b, 0);
        for (const Box& b : scene.dynamics) add(b, 1);
        car = add(scene.car, kCarMass);
    }
    ~BulletAlone() {
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    BulletAlone(const BulletAlone&) = delete;
    BulletAlone& operator=(const BulletAlone&) = delete;

    btRigidBody* add(const Box& box, float mass) {
        shapes.push_back(std::make_unique<btBoxShape>(box.size * 0.5f));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shapes.back()->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shapes.back().get(), inertia);
        info.m_startWorldTransform.setOrigin(box.position);
        // The module's default angular drag of 0.05 per second.
        if (mass > 0) info.m_angularDamping = 1.0f - std::exp(-0.05f);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    void step() {
        car->applyCentralForce(
            carForce(steps++, car->getWorldTransform().getOrigin(), car->getLinearVelocity()));
        car->activate(true);
        world.stepSimulation(kStep, 0, kStep);
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRigidBody* car = nullptr;
    long steps = 0;
};

/// The world as the module sets it up: bounds of objects at rest are not recomputed.
void BM_StepBulletAlone(benchmark::State& state) {
    BulletAlone bullet(false);
    for (int i = 0; i < kWarmUpSteps; ++i) bullet.step();
    for (auto _ : state) bullet.step();
}
BENCHMARK(BM_StepBulletAlone)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);

/// Bullet's default: every object's bounds recomputed each step.
void BM_StepBulletAloneDefaultBounds(benchmark::State& state) {
    BulletAlone bullet(true);
    for (int i = 0; i < kWarmUpSteps; ++i) bullet.step();
    for (auto _ : state) bullet.step();
}
BENCHMARK(BM_StepBulletAloneDefaultBounds)->Iterations(kTimedSteps)->Unit(benchmark::kMicrosecond);

// --- the table of worlds: 2,000 pillars laid out three ways

enum class Layout {
    /// Every pillar a root object.
    Roots,
    /// Every pillar under one still group.
    UnderOneGroup,
    /// Under one still group, but for 20 on a parent that moves every step.
    TwentyOnAMovingParent,
};

constexpr int kPillars = 2000;
constexpr int kPillarColumns = 50;
constexpr int kMovingPillars = 20;

/// The ground (400 x 400), 2,000 pillars 6 units apart round the car's circle, the same loose
/// boxes and car as above. The first pillars (a row at z = -117, far from the car) are those
/// that may ride a moving parent.
Scene makeWideScene() {
    Scene scene = makeScene();
    scene.statics.resize(1);
    scene.statics.front().size = {400, 1, 400};
    for (int i = 0; i < kPillars; ++i) {
        const auto x = static_cast<float>(i % kPillarColumns);
        const auto z = static_cast<float>(i / kPillarColumns);
        scene.statics.push_back({{-147 + 6 * x, 1, -117 + 6 * z}, {1, 2, 1}});
    }
    return scene;
}

/// How far the moving parent is along X at a step: two units either way, a swing in 12.6 s.
btVector3 moverOffset(long step) {
    return {2.0f * std::sin(0.5f * kStep * static_cast<float>(step)), 0, 0};
}

/// The moving parent: moved on every physics step, as a tween moves a prop.
class Mover : public engine::Component {
public:
    void onPhysicsStep() override {
        const btVector3 at = moverOffset(++step_);
        transform().setPosition({at.x(), at.y(), at.z()});
        transform().markContinuousMotion();
    }

private:
    long step_ = 0;
};

bool ridesTheMover(Layout layout, std::size_t pillar) {
    return layout == Layout::TwentyOnAMovingParent && pillar < kMovingPillars;
}

engine::SceneObject& addBoxUnder(engine::Engine& engine, const Box& box, float mass,
                                 engine::SceneObject* parent) {
    engine::SceneObject& o = engine.createObject("Box", parent);
    o.transform().setPosition({box.position.x(), box.position.y(), box.position.z()});
    if (mass > 0) o.addComponent<physics::Rigidbody>().setMass(mass);
    o.addComponent<physics::BoxCollider>().setSize({box.size.x(), box.size.y(), box.size.z()});
    return o;
}

const char* layoutName(Layout layout) {
    switch (layout) {
        case Layout::Roots:
            return "2000 pillars as roots";
        case Layout::UnderOneGroup:
            return "2000 pillars under one still group";
        case Layout::TwentyOnAMovingParent:
            return "2000 pillars, 20 on a moving parent";
    }
    return "";
}

void BM_WorldThroughModule(benchmark::State& state) {
    const auto layout = static_cast<Layout>(state.range(0));
    engine::EngineSettings settings;
    settings.contentDir = std::filesystem::temp_directory_path() / "stuntcar-physics-bench-none";
    engine::Engine engine(settings);
    engine.log().setEchoToStderr(false);
    physics::installPhysics(engine);
    const Scene scene = makeWideScene();
    engine::SceneObject* still =
        layout == Layout::Roots ? nullptr : &engine.createObject("Pillars");
    engine::SceneObject& mover = engine.createObject("Mover");
    if (layout == Layout::TwentyOnAMovingParent) mover.addComponent<Mover>();
    addBoxUnder(engine, scene.statics.front(), 0, nullptr);
    for (std::size_t i = 1; i < scene.statics.size(); ++i)
        addBoxUnder(engine, scene.statics[i], 0, ridesTheMover(layout, i - 1) ? &mover : still);
    for (const Box& b : scene.dynamics) addBoxUnder(engine, b, 1, nullptr);
    addBoxUnder(engine, scene.car, kCarMass, nullptr).addComponent<Driver>();
    for (int i = 0; i < kWarmUpSteps; ++i) engine.runFrame(kStep);

    for (auto _ : state) engine.runFrame(kStep);
    state.SetLabel(layoutName(layout));
}
BENCHMARK(BM_WorldThroughModule)
    ->DenseRange(0, 2)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMicrosecond);

/// The same worlds by Bullet alone: groups mean nothing to it; the 20 pillars on the moving
/// parent are kinematic bodies put at the parent's offset before each step.
struct WideBulletAlone : BulletAlone {
    explicit WideBulletAlone(Layout layout) : BulletAlone(false, makeWideScene()) {
        for (std::size_t i = 0; i < kPillars; ++i) {
            if (!ridesTheMover(layout, i)) continue;
            btRigidBody* pillar = bodies[i + 1].get();
            // Joins again as a kinematic body, as one made kinematic from the start would.
            world.removeRigidBody(pillar);
            pillar->setCollisionFlags(pillar->getCollisionFlags() |
                                      btCollisionObject::CF_KINEMATIC_OBJECT);
            pillar->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(pillar);
            riders.push_back({pillar, pillar->getWorldTransform().getOrigin()});
        }
    }

    void step() {
        const btVector3 offset = moverOffset(steps + 1);
        for (const Rider& r : riders) {
            btTransform pose = r.body->getWorldTransform();
            pose.setOrigin(r.home + offset);
            r.body->setWorldTransform(pose);
        }
        BulletAlone::step();
    }

    struct Rider {
        btRigidBody* body;
        btVector3 home;
    };
    std::vector<Rider> riders;
};

void BM_WorldBulletAlone(benchmark::State& state) {
    const auto layout = static_cast<Layout>(state.range(0));
    WideBulletAlone bullet(layout);
    for (int i = 0; i < kWarmUpSteps; ++i) bullet.step();
    for (auto _ : state) bullet.step();
    state.SetLabel(layoutName(layout));
}
BENCHMARK(BM_WorldBulletAlone)
    ->DenseRange(0, 2)
    ->Iterations(kTimedSteps)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
