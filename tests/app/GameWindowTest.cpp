// The game in its window, drawn offscreen with the dummy sound driver: it plays from the
// start-up scene into the menu on the player's store, starts straight in a chosen level, and
// ends when the window is closed.
#include <SDL.h>

#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "GameSetUp.h"
#include "GameWindow.h"
#include "TemporaryDirectory.h"
#include "engine/Engine.h"
#include "store/KeyValueStore.h"

namespace {

class GameWindow : public ::testing::Test {
protected:
    GameWindow() : store_("stuntcar-window-") {
        options_.contentDir = STUNTCAR_CONTENT_DIR;
        options_.setUp = app::installEverything;
        options_.dataDir = store_.path();
        options_.feedUrl = "http://127.0.0.1:1/Apps.xml";  // nobody there: the game moves on
        options_.seed = 7;
    }

    int storedInt(const char* key) const {
        engine::EngineSettings settings;
        settings.contentDir = STUNTCAR_CONTENT_DIR;
        engine::Engine engine(settings);
        auto& values = engine.service<store::KeyValueStore>();
        values.open(store_.path());
        return values.getInt(key, -1);
    }

    app::TemporaryDirectory store_;
    app::RunnerOptions options_;
    std::ostringstream err_;
};

TEST_F(GameWindow, PlaysFromTheStartUpSceneIntoTheMenuOnThePlayersStore) {
    EXPECT_EQ(app::playInWindow(options_, err_, 30), 0) << err_.str();
    // The menu's first start wrote the saved defaults.
    EXPECT_EQ(storedInt("qemlevels"), 1);
}

TEST_F(GameWindow, StartsStraightInAChosenLevel) {
    options_.levelChoice = app::LevelChoice{3, 2};
    EXPECT_EQ(app::playInWindow(options_, err_, 30), 0) << err_.str();
}

TEST_F(GameWindow, EndsWhenTheWindowIsClosed) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(app::playInWindow(options_, err_), 0) << err_.str();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    EXPECT_EQ(storedInt("qemlevels"), -1);  // no frame ran
}

}  // namespace
