#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"
#include "tween/Tweens.h"

namespace tween_test {

constexpr double kFrame = 1.0 / 60.0;

/// What a tween's callback saw: the frame it ran in and the value it got.
struct Update {
    std::uint64_t frame = 0;
    float value = 0.0f;
};

/// Runs a function once, in its first every-frame step, so a test can request a tween inside a
/// frame as game code does.
class RunInUpdate : public engine::Component {
public:
    explicit RunInUpdate(std::function<void()> call) : call_(std::move(call)) {}
    void onUpdate() override {
        if (call_) std::exchange(call_, nullptr)();
    }

private:
    std::function<void()> call_;
};

/// An engine with its tween service and a log of callback updates.
class TweenFixture : public testing_support::EngineFixture {
protected:
    /// A callback that appends to `into`.
    std::function<void(float)> record(std::vector<Update>& into) {
        return [this, &into](float v) { into.push_back({engine_.frameCount(), v}); };
    }

    tween::Tweens& tweens_ = engine_.service<tween::Tweens>();
};

}  // namespace tween_test
