#pragma once

#include <functional>
#include <utility>

#include "engine/Component.h"

namespace testing_support {

/// Runs a function once, in its first every-frame step, so a test can act inside a frame as
/// game code does (request a tween, trigger an animator).
class RunInUpdate : public engine::Component {
public:
    explicit RunInUpdate(std::function<void()> call) : call_(std::move(call)) {}
    void onUpdate() override {
        if (call_) std::exchange(call_, nullptr)();
    }

private:
    std::function<void()> call_;
};

}  // namespace testing_support
