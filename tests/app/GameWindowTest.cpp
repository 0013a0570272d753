// The game in its window, drawn offscreen with the dummy sound driver: it plays from the
// start-up scene into the menu on the player's store, starts straight in a chosen level, keeps
// its log in a file instead of the terminal, remembers fullscreen, and ends when the window is
// closed.
#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "GameSetUp.h"
#include "GameWindow.h"
#include "LogFile.h"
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
    EXPECT_EQ(app::playInWindow(options_, err_, {.frames = 30}), 0) << err_.str();
    // The menu's first start wrote the saved defaults.
    EXPECT_EQ(storedInt("qemlevels"), 1);
}

TEST_F(GameWindow, StartsStraightInAChosenLevel) {
    options_.levelChoice = app::LevelChoice{3, 2};
    EXPECT_EQ(app::playInWindow(options_, err_, {.frames = 30}), 0) << err_.str();
}

/// How many lines of `text` are exactly `line`.
int occurrences(const std::string& text, const std::string& line) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string each; std::getline(lines, each);) count += each == line ? 1 : 0;
    return count;
}

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(GameWindow, KeepsTheLogInTheDataDirAndPrintsItOnlyWhenVerbose) {
    const auto logFile = store_.path() / app::LogFile::kFileName;
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "quiet");
        testing::internal::CaptureStderr();
        const int code = app::playInWindow(options_, err_, {.verbose = verbose, .frames = 30});
        const std::string printed = testing::internal::GetCapturedStderr();
        ASSERT_EQ(code, 0) << err_.str();
        // The menu names its level groups; the missing feed logs its failure.
        EXPECT_EQ(occurrences(printed, "Group45"), verbose ? 1 : 0) << printed;
        EXPECT_EQ(occurrences(printed, "error"), verbose ? 1 : 0) << printed;
        // Each run starts its own file; the one before is kept beside it.
        EXPECT_EQ(occurrences(read(logFile), "Group45"), 1);
        EXPECT_EQ(occurrences(read(logFile), "error"), 1);
    }
    EXPECT_EQ(occurrences(read(logFile.string() + ".1"), "Group45"), 1);
}

TEST_F(GameWindow, TimingTheFirstFrameDrawsItPrintsTheProcesssAgeAndStops) {
    std::ostringstream out;
    ASSERT_EQ(app::playInWindow(options_, err_,
                                {.verbose = false, .frames = std::nullopt, .firstFrameTime = &out}),
              0)
        << err_.str();
    std::istringstream printed(out.str());
    double seconds = 0.0;
    std::string rest;
    EXPECT_TRUE(printed >> seconds) << out.str();
    EXPECT_GT(seconds, 0.0);
    EXPECT_FALSE(printed >> rest) << "one figure only";
    EXPECT_EQ(storedInt("qemlevels"), -1) << "the menu never came";
}

TEST_F(GameWindow, F11GoesFullscreenAndTheNextStartRemembersIt) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    for (int run = 0; run < 2; ++run) {
        SDL_Event f11{};
        f11.type = SDL_KEYDOWN;
        f11.key.keysym.sym = SDLK_F11;
        SDL_PushEvent(&f11);
        EXPECT_EQ(app::playInWindow(options_, err_, {.frames = 5}), 0) << err_.str();
        // The second start opened fullscreen, so its F11 left it.
        EXPECT_EQ(storedInt("window.fullscreen"), run == 0 ? 1 : 0) << "run " << run;
    }
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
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
