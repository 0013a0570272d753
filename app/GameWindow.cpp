#include "GameWindow.h"

#include <SDL.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "GamepadControls.h"
#include "KeyboardControls.h"
#include "LogFile.h"
#include "ProcessAge.h"
#include "SaveNotice.h"
#include "WindowPreferences.h"
#include "WindowSwitches.h"
#include "WindowView.h"
#include "ads/AdNetwork.h"
#include "audio/Audio.h"
#include "audio/MixerAudioBackend.h"
#include "engine/Asset.h"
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
#include "ui/Picture.h"

namespace app {

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kTitle = "特技赛车";
/// How long a rewarded ad plays on its page.
constexpr double kAdSeconds = 5.0;

/// Keeps SDL's event queue and video for the program's life: the display's size is read before
/// the window opens.
class EventsSession {
public:
    EventsSession() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            throw std::runtime_error(std::string("cannot start SDL: ") + SDL_GetError());
    }
    ~EventsSession() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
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

/// Gives the window the game's 64-pixel icon from the content folder, its rows turned top
/// first as SDL wants them; a log line when it cannot be read.
void showIcon(engine::Engine& engine, render::GlWindow& window) {
    std::shared_ptr<ui::Picture> picture;
    try {
        picture = ui::Picture::load(engine.contentDir() / "icons" / "stuntcar-64.png");
    } catch (const engine::AssetError& e) {
        engine::log(std::string(e.what()) + "; the window has no icon");
        return;
    }
    const auto row = static_cast<std::ptrdiff_t>(picture->width()) * 4;
    const auto& pixels = picture->pixels();
    std::vector<std::uint8_t> topFirst;
    topFirst.reserve(pixels.size());
    for (auto top = static_cast<std::ptrdiff_t>(pixels.size()); top >= row; top -= row)
        topFirst.insert(topFirst.end(), pixels.begin() + (top - row), pixels.begin() + top);
    window.setIcon(picture->width(), picture->height(), topFirst);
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
        // A player's terminal stays quiet; the lines are in the file. Without a file (the data
        // directory cannot be written) they go to the terminal, so that the reason is somewhere.
        engine_.log().setEchoToStderr(play.verbose || !logFile_.writing());
        options.setUp(engine_, values_);
        if (options.feedUrl) engine_.service<sys::Build>().overrideFeedUrl(*options.feedUrl);
        if (options.httpTimeout)
            engine_.service<net::HttpClient>().overrideTotalTimeout(*options.httpTimeout);
        engine_.service<store::KeyValueStore>().open(options.dataDir);
        SaveNotice::showIfNotSaving(engine_);
        engine_.service<sys::UrlOpener>().setOpener(sys::openWithDesktop);
        engine_.service<ads::AdNetwork>().usePages(kAdSeconds);
        useSpeakers(engine_);
        const render::GlWindow::Size size = preferences_.size(render::GlWindow::usableArea());
        view_ = std::make_unique<WindowView>(
            engine_, render::GlWindow::Options{kTitle, size.width, size.height, false,
                                               preferences_.fullscreen()});
        showIcon(engine_, view_->window());
        switches_ = std::make_unique<WindowSwitches>(view_->window(), preferences_);
        const render::GlWindow::Size window = view_->window().size();
        input_ = std::make_unique<input::SdlInput>(engine_, window.width, window.height);
        keyboard_ = std::make_unique<KeyboardControls>(engine_);
        gamepad_ = std::make_unique<GamepadControls>(engine_);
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
            if (!switches_->handle(event)) input_->handle(event);
        }
        return true;
    }

    engine::Engine engine_;
    LogFile logFile_;
    engine::StateValues values_;
    WindowPreferences preferences_{engine_.service<store::KeyValueStore>()};
    // After the engine: they go before it.
    std::unique_ptr<WindowView> view_;
    std::unique_ptr<WindowSwitches> switches_;
    std::unique_ptr<input::SdlInput> input_;
    std::unique_ptr<KeyboardControls> keyboard_;
    std::unique_ptr<GamepadControls> gamepad_;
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
