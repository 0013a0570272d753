#pragma once

namespace game {

/// Static holder of the setting accessors the game uses; never instantiated.
class GamePrefs {
public:
    GamePrefs() = delete;

    /// The on-screen steering style under "controlType": 0 arrow buttons, 1 steering wheel
    /// (0 when missing). Reads and writes the running engine's store.
    static int ControlTypeIndex();
    static void setControlTypeIndex(int index);
};

}  // namespace game
