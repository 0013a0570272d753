// One physics step (0.02 s) of a level-sized scene — a driven box standing in for the car,
// pushed by a force each step, 300 static boxes (the ground among them) and 50 dynamic boxes —
// through the engine and the physics module, beside the same world built and stepped by Bullet
// alone. Target: the module within 1.2 x Bullet alone.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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

/// Back and forth along X, turning every two seconds, so the car stays among the boxes.
btVector3 carForce(long step) {
    return {(step / 100) % 2 == 0 ? 120.0f : -120.0f, 0, 15.0f};
}

constexpr float kCarMass = 10.0f;

// --- through the module

class Driver : public engine::Component {
  public:
    void onPhysicsStep() override {
        const btVector3 f = carForce(step_++);
        object().getComponent<physics::Rigidbody>()->addForce({f.x(), f.y(), f.z()});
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
BENCHMARK(BM_StepThroughModule)->Unit(benchmark::kMicrosecond);

// --- Bullet alone

struct BulletAlone {
    explicit BulletAlone(bool updateEveryBound) {
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(updateEveryBound);
        const Scene scene = makeScene();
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
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }

    void step() {
        car->applyCentralForce(carForce(steps++));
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
BENCHMARK(BM_StepBulletAlone)->Unit(benchmark::kMicrosecond);

/// Bullet's default: every object's bounds recomputed each step.
void BM_StepBulletAloneDefaultBounds(benchmark::State& state) {
    BulletAlone bullet(true);
    for (int i = 0; i < kWarmUpSteps; ++i) bullet.step();
    for (auto _ : state) bullet.step();
}
BENCHMARK(BM_StepBulletAloneDefaultBounds)->Unit(benchmark::kMicrosecond);

}  // namespace
