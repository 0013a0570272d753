#pragma once

namespace render {

/// Keeps the OpenGL driver at most one frame behind the program. Without a display's vsync
/// (offscreen, a virtual display) nothing else stops the driver queueing frame after frame, and
/// its memory grows with the queue. Needs the current context for its whole life.
class FrameThrottle {
public:
    FrameThrottle() = default;
    ~FrameThrottle();
    FrameThrottle(const FrameThrottle&) = delete;
    FrameThrottle& operator=(const FrameThrottle&) = delete;

    /// After a frame was handed over (swapped): waits until the one before it was drawn.
    void frameSubmitted();

private:
    void* previous_ = nullptr;
};

}  // namespace render
