#pragma once

#include <string>
#include <vector>

#include "animation/AnimationModule.h"
#include "audio/Audio.h"
#include "audio/AudioSource.h"
#include "audio/PlayRecord.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "game/GameModule.h"
#include "game/audio/SoundManager.h"
#include "game/menu/lvlSelection.h"
#include "game/play/GameController.h"
#include "platform/vehicle/VehicleFixture.h"

namespace level_test {

/// The test level scene (tests/content/scenes/level_test.json: three cars, three deferred
/// levels, two flat ones and a malformed third, the intro camera and its four shots, bare pages)
/// with the chosen level and car, and every sound played. The store is never opened, so it keeps
/// what the level writes in memory. Frames are 1/60 s unless a test says otherwise.
class LevelFixture : public vehicle_test::VehicleFixture {
protected:
    LevelFixture() {
        animation::installAnimation(engine_);
        game::installGame(engine_, values_);
        engine_.service<audio::Audio>().addPlayListener(
            [this](const audio::PlayRecord& r) { sounds_.push_back(r); });
    }

    /// Loads the level scene with level `level` and car `car` chosen (frame 0: no first frames).
    void startLevel(int level, int car) {
        game::lvlSelection::lvnum = level;
        game::lvlSelection::carNum = car;
        engine_.startScene("level_test");
    }

    game::GameController& controller() { return *game::GameController::Instance(); }
    engine::SceneObject& find(const std::string& path) {
        auto found = engine_.findObjects(path, false);
        EXPECT_EQ(found.size(), 1u) << path;
        return *found.at(0);
    }
    bool shown(const std::string& path) { return find(path).activeInHierarchy(); }

    engine::StateValues values_;
    std::vector<audio::PlayRecord> sounds_;
};

}  // namespace level_test
