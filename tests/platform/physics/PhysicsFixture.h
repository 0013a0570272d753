#pragma once

#include <string>
#include <vector>

#include "engine/Collision.h"
#include "physics/BoxCollider.h"
#include "physics/PhysicsModule.h"
#include "physics/PhysicsWorld.h"
#include "physics/Rigidbody.h"
#include "support/EngineFixture.h"

namespace physics_test {

/// Physics steps are 0.02 s of game time; frames of that length run exactly one each.
inline constexpr double kStep = 0.02;

/// Writes each report it receives as "enter Coin", "stay Coin", "hit Ground" (the other
/// collider's object name) into a shared list, prefixed with its own object's name.
class Recorder : public engine::Component {
public:
    void onTriggerEnter(engine::Component& other) override { add("enter", other); }
    void onTriggerStay(engine::Component& other) override { add("stay", other); }
    void onCollisionEnter(const engine::Collision& collision) override {
        collisions.push_back(collision);
        add("hit", *collision.other);
    }

    std::vector<std::string>* log = nullptr;
    std::vector<engine::Collision> collisions;

private:
    void add(const char* what, engine::Component& other) {
        if (log) log->push_back(object().name() + ": " + what + " " + other.object().name());
    }
};

/// An engine with the physics module, a ground and boxes built in code.
class PhysicsFixture : public testing_support::EngineFixture {
protected:
    PhysicsFixture() { physics::installPhysics(engine_); }

    physics::PhysicsWorld& world() { return engine_.service<physics::PhysicsWorld>(); }

    /// Physics steps of 0.02 s (one frame each).
    void steps(int n) { frames(n, kStep); }

    /// A solid box without a body, its top face at `top`: 100 x 1 x 100 by default.
    engine::SceneObject& ground(float top = 0.0f, engine::Vec3 size = {100, 1, 100}) {
        engine::SceneObject& g = object("Ground");
        g.transform().setPosition({0, top - size.y / 2, 0});
        g.addComponent<physics::BoxCollider>().setSize(size);
        return g;
    }

    /// A dynamic body with one box collider.
    engine::SceneObject& box(const std::string& name, engine::Vec3 position,
                             engine::Vec3 size = {1, 1, 1}, float mass = 1.0f) {
        engine::SceneObject& b = object(name);
        b.transform().setPosition(position);
        b.addComponent<physics::Rigidbody>().setMass(mass);
        b.addComponent<physics::BoxCollider>().setSize(size);
        return b;
    }

    engine::SceneObject& trigger(const std::string& name, engine::Vec3 position,
                                 engine::Vec3 size = {2, 2, 2}) {
        engine::SceneObject& t = object(name);
        t.transform().setPosition(position);
        auto& c = t.addComponent<physics::BoxCollider>();
        c.setSize(size);
        c.setTrigger(true);
        return t;
    }

    Recorder& record(engine::SceneObject& o) {
        auto& r = o.addComponent<Recorder>();
        r.log = &reports_;
        return r;
    }

    static physics::Rigidbody& body(engine::SceneObject& o) {
        return *o.getComponent<physics::Rigidbody>();
    }
    static engine::Vec3 position(const engine::SceneObject& o) { return o.transform().position(); }

    std::vector<std::string> reports_;
};

}  // namespace physics_test
