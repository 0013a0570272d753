#include "render/FrameThrottle.h"

#include <epoxy/gl.h>

namespace render {

namespace {

/// Long enough for any frame; a lost context must not hang the program.
constexpr GLuint64 kWaitNanoseconds = 1'000'000'000;

}  // namespace

FrameThrottle::~FrameThrottle() {
    if (previous_) glDeleteSync(static_cast<GLsync>(previous_));
}

void FrameThrottle::frameSubmitted() {
    if (previous_) {
        const auto fence = static_cast<GLsync>(previous_);
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, kWaitNanoseconds);
        glDeleteSync(fence);
    }
    previous_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

}  // namespace render
