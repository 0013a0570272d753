#pragma once

#include "Autopilot.h"
#include "engine/Engine.h"
#include "engine/EngineSystem.h"

namespace app {

/// Puts an autopilot at the wheel for as long as this lives: it takes its turn in the input
/// step of every frame, where a player's inputs arrive, so it sees the frame's new time.
class AutopilotAtTheWheel : public engine::EngineSystem {
public:
    explicit AutopilotAtTheWheel(engine::Engine& engine,
                                 Autopilot::Pedals pedals = Autopilot::Pedals::Planned)
        : engine_(engine), autopilot_(engine, pedals) {
        engine_.addSystem(*this);
    }
    ~AutopilotAtTheWheel() override { engine_.removeSystem(*this); }
    AutopilotAtTheWheel(const AutopilotAtTheWheel&) = delete;
    AutopilotAtTheWheel& operator=(const AutopilotAtTheWheel&) = delete;

    void input() override {
        if (status_ == Autopilot::Status::Waiting || status_ == Autopilot::Status::Driving)
            status_ = autopilot_.step();
    }
    /// What the autopilot said in the latest frame.
    Autopilot::Status status() const { return status_; }

private:
    engine::Engine& engine_;
    Autopilot autopilot_;
    Autopilot::Status status_ = Autopilot::Status::Waiting;
};

}  // namespace app
