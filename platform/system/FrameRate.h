#pragma once

#include "engine/EngineService.h"

namespace engine {
class Engine;
}

namespace sys {

/// The frame rate the game asks for. The window loop holds its frames to it, and never above
/// the display's refresh rate (render::FrameCap); headless it is only kept, for the
/// transcript. Zero: no target, the display's own rate.
class FrameRate : public engine::EngineService {
public:
    explicit FrameRate(engine::Engine&) {}

    int target() const { return target_; }
    void setTarget(int framesPerSecond) { target_ = framesPerSecond < 0 ? 0 : framesPerSecond; }

private:
    int target_ = 0;
};

}  // namespace sys
