#pragma once

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "support/EngineFixture.h"
#include "support/RunInUpdate.h"
#include "tween/Tweens.h"

namespace tween_test {

using testing_support::RunInUpdate;

constexpr double kFrame = 1.0 / 60.0;

/// What a tween's callback saw: the frame it ran in and the value it got.
struct Update {
    std::uint64_t frame = 0;
    float value = 0.0f;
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
