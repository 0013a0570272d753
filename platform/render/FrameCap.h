#pragma once

namespace render {

/// How fast the window loop may run. Drawing faster than the display shows frames only burns
/// processor time (the software renderer spreads each frame over several cores), so the loop is
/// held to the display's refresh rate whatever the game's frame-rate target asks for, and to the
/// target when it is lower.
class FrameCap {
public:
    /// Taken for a display that does not report its refresh rate.
    static constexpr int kAssumedRefreshRate = 60;

    /// The least real time, in seconds, from the start of one frame to the start of the next;
    /// 0 when the display paces the loop by itself. `target`: the game's frame-rate target in
    /// frames per second, 0 for none. `refreshRate`: the display's, in Hz, 0 or less when
    /// unknown. `vsync`: swaps wait for the display.
    static double minimumFrameSeconds(int target, int refreshRate, bool vsync);
};

}  // namespace render
