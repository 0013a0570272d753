/*
 * Turns a frame-rate target into a least frame time: 30 on a 60 Hz display gives 1/30 s.
 */
#include "render/FrameCap.h"

#include <algorithm>

namespace render {

double FrameCap::minimumFrameSeconds(int target, int refreshRate, bool vsync) {
    const int refresh = refreshRate > 0 ? refreshRate : kAssumedRefreshRate;
    const int rate = target > 0 ? std::min(target, refresh) : refresh;
    if (vsync && rate == refresh) return 0.0;
    return 1.0 / rate;
}

}  // namespace render
