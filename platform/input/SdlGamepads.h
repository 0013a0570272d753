#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

struct _SDL_GameController;

namespace input {

/// The gamepads plugged in, through SDL's game-controller interface: SDL's own mapping database
/// names each pad's buttons and axes (a player adds mappings with SDL's variables
/// SDL_GAMECONTROLLERCONFIG or SDL_GAMECONTROLLERCONFIG_FILE). Holds the subsystem for its life;
/// a pad is opened when SDL announces it, so its events flow, and closed when it is unplugged.
///
/// A pad stands in for keys the game already knows: A is "return", B and Start are "escape",
/// the d-pad the arrow keys. Its sticks and triggers are analog axes by SDL's names.
class SdlGamepads {
public:
    /// When SDL cannot start its game-controller subsystem, that is logged and no pad is heard:
    /// the game plays on without.
    SdlGamepads();
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    /// Opens the pad at SDL's device index, as an SDL_CONTROLLERDEVICEADDED event names it; one
    /// that is open already stays as it is.
    void plug(int deviceIndex);
    /// Closes the pad of SDL's instance id, as an SDL_CONTROLLERDEVICEREMOVED event names it.
    void unplug(std::int32_t instanceId);
    std::size_t count() const { return pads_.size(); }

    /// The key a button stands for ("" for none), from SDL's SDL_GameControllerButton.
    static std::string_view keyFor(int button);
    /// SDL's name of an axis ("leftx", "righttrigger", ...), from its SDL_GameControllerAxis.
    static std::string axisName(int axis);
    /// A stick's -1..1 or a trigger's 0..1, from SDL's raw value.
    static float axisValue(std::int16_t raw);

private:
    struct Closer {
        void operator()(_SDL_GameController* pad) const;
    };

    bool started_ = false;
    std::map<std::int32_t, std::unique_ptr<_SDL_GameController, Closer>> pads_;
};

}  // namespace input
