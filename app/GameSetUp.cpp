#include "GameSetUp.h"

#include <nlohmann/json.hpp>

#include "audio/Audio.h"
#include "audio/AudioModule.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "ui/UiModule.h"

namespace app {

void installEverything(engine::Engine& engine, engine::StateValues& values) {
    audio::installAudio(engine);
    ui::installUi(engine);
    values.add("audio.listenerVolume", [](engine::Engine& e) {
        return nlohmann::json(e.service<audio::Audio>().listenerVolume());
    });
    game::installGame(engine, values);
}

}  // namespace app
