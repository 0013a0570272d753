#include "GameWindow.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <thread>

#include "KeyboardControls.h"
#include "LogFile.h"
#include "ProcessAge.h"
#include "WindowView.h"
#include "ads/AdNetwork.h"
#include "audio/Audio.h"
#include "audio/MixerAudioBackend.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/StateValues.h"
#include "game/menu/MenuLoading.h"
#include "game/menu/lvlSelection.h"
#include "input/SdlInput.h"
#include "net/HttpClient.h"
#include "render/Camera.h"
#include "render/Cameras.h"
#include "render/FrameCap.h"
#include "render/Screenshot.h"
#include "store/KeyValueStore.h"
#include "system/BuildSettings.h"
#include "system/DesktopOpener.h"
#include "system/FrameRate.h"
#include "system/UrlOpener.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "特技赛车";
/// How long a rewarded ad plays on its page.
constexpr double kAdSeconds = 5.0;

/// Keeps SDL's event queue for the program's life.
class EventsSession {
public:
    EventsSession() {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0)
            throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    ~EventsSession() { SDL_QuitSubSystem(SDL_INIT_EVENTS); }
    EventsSession(const EventsSession&) = delete;
    EventsSession& operator=(const EventsSession&) = delete;
};

std::uint64_t freshSeed() {
    return std::random_device{}();
}

void useSpeakers(engine::Engine& engine) {
    try {
        engine.service<audio::Audio>().setBackend(std::make_unique<audio::MixerAudioBackend>());
    } catch (const std::runtime_error& e) {
        engine::log(std::string(e.what()) + "; playing without sound");
    }
}

/// Sounds are heard from the drawing camera, and panned across its view.
void placeListener(engine::Engine& engine) {
    render::Camera* camera = engine.service<render::Cameras>().drawing();
    auto& audio = engine.service<audio::Audio>();
    audio.setListenerPosition(camera ? std::optional(camera->transform().position())
                                     : std::nullopt);
    if (camera) audio.setListenerRight(camera->transform().right());
}

/// Waits out the rest of the frame the frame cap allows.
void pace(engine::Engine& engine, const render::GlWindow& window, Clock::time_point frameStart) {
    const double seconds = render::FrameCap::minimumFrameSeconds(
        engine.service<sys::FrameRate>().target(), window.refreshRate(), window.vsync());
    if (seconds <= 0.0) return;
    std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(seconds)));
}

class WindowGame {
public:
    WindowGame(const RunnerOptions& options, const PlayOptions& play)
        : engine_(engine::EngineSettings{options.contentDir, options.seed.value_or(freshSeed()),
                                         engine::PlatformClock::system(), 1280, 720, nullptr}),
          logFile_(engine_.log(), options.dataDir) {
        // A player's terminal stays quiet; the lines are in the file.
        engine_.log().setEchoToStderr(play.verbose);
        options.setUp(engine_, values_);
        if (options.feedUrl) engine_.service<sys::Build>().overrideFeedUrl(*options.feedUrl);
        if (options.httpTimeout)
            engine_.service<net::HttpClient>().overrideTotalTimeout(*options.httpTimeout);
        engine_.service<store::KeyValueStore>().open(options.dataDir);
        engine_.service<sys::UrlOpener>().setOpener(sys::openWithDesktop);
        engine_.service<ads::AdNetwork>().usePages(kAdSeconds);
        useSpeakers(engine_);
        view_ = std::make_unique<WindowView>(engine_,
                                             render::GlWindow::Options{kTitle, 1280, 720, false});
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(view_->window().sdlWindow(), &width, &height);
        input_ = std::make_unique<input::SdlInput>(engine_, width, height);
        keyboard_ = std::make_unique<KeyboardControls>(engine_);
        start(options.levelChoice);
    }

    void run(std::optional<std::uint64_t> frames) {
        Clock::time_point last = Clock::now();
        while (handleEvents() && (!frames || engine_.frameCount() < *frames)) {
            const Clock::time_point now = Clock::now();
            view_->fitScreen();
            placeListener(engine_);
            engine_.runFrame(std::chrono::duration<double>(now - last).count());
            last = now;
            view_->draw();
            view_->present();
            pace(engine_, view_->window(), now);
        }
    }

    /// Draws one frame, waits until it is really drawn and writes the process's age then.
    void reportFirstFrame(std::ostream& out) {
        handleEvents();
        view_->fitScreen();
        placeListener(engine_);
        engine_.runFrame(0.0);
        view_->draw();
        view_->present();
        // Reading a pixel back waits for the driver to finish the frame.
        render::readPixels(1, 1);
        const std::optional<double> age = ProcessAge::seconds();
        if (!age) throw std::runtime_error("the system does not tell when the process started");
        out << *age << "\n" << std::flush;
    }

private:
    void start(const std::optional<LevelChoice>& choice) {
        if (!choice) return engine_.startScene(engine_.buildScenes().front());
        game::lvlSelection::lvnum = choice->level;
        game::lvlSelection::carNum = choice->car;
        engine_.startScene(game::MenuLoading::IngameScene);
    }

    /// False once the player closes the window.
    bool handleEvents() {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT) return false;
            input_->handle(event);
        }
        return true;
    }

    engine::Engine engine_;
    LogFile logFile_;
    engine::StateValues values_;
    // After the engine: they go before it.
    std::unique_ptr<WindowView> view_;
    std::unique_ptr<input::SdlInput> input_;
    std::unique_ptr<KeyboardControls> keyboard_;
};

}  // namespace

int playInWindow(const RunnerOptions& options, std::ostream& err, const PlayOptions& play) {
    try {
        EventsSession events;
        WindowGame game(options, play);
        if (play.firstFrameTime) {
            game.reportFirstFrame(*play.firstFrameTime);
            return kRanToEnd;
        }
        game.run(play.frames);
        return kRanToEnd;
    } catch (const std::exception& e) {
        err << "stuntcar: " << e.what() << "\n";
        return kStepFailed;
    }
}

}  // namespace app
