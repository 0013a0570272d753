#pragma once

namespace vehicle {
class SteeringWheel;
}  // namespace vehicle

namespace app {

/// The steering wheel turned by one source other than a finger (the keys, a pad's stick): held
/// at that source's steer, and let go only of a turn it made itself, so the wheel then springs
/// back as after a finger and never drops a turn another source holds.
class WheelTurn {
public:
    /// Holds `wheel` at `steer` (-1..1); 0 lets go of this source's turn.
    void turn(vehicle::SteeringWheel* wheel, float steer);

private:
    bool turning_ = false;
};

}  // namespace app
