#pragma once

#include <optional>
#include <string>

#include "engine/EngineService.h"

namespace engine {
class Engine;
}  // namespace engine

namespace sys {

/// Values that ship with the build rather than with a scene.
struct BuildSettings {
    /// The app's own package identifier, as the platform reports it.
    std::string packageIdentifier;
    /// 32 hexadecimal digits: the device registered as a test device for ad requests.
    std::string testDeviceId;
    /// Already URL-encoded for use in a query.
    std::string publisherId;
    /// Host name of the store's web pages.
    std::string storeHost;
    /// Where the start-up scene downloads the promotion feed (a file `Apps.xml`). Empty: the
    /// build has no feed, and the start-up scene moves on as after a failed download; no request
    /// goes out, since the HTTP client refuses an address that is not http or https.
    std::string feedUrl;
};

/// The build's settings, reached as `engine.service<sys::Build>()`. They are read from
/// `build_settings.json` in the engine's content dir on first use; a missing or malformed file,
/// or a missing or empty value (the feed address may be empty), throws engine::ContentError
/// naming the file and the key, since a build without them would open wrong links and register
/// no test device.
class Build final : public engine::EngineService {
public:
    static constexpr const char* kFileName = "build_settings.json";

    explicit Build(engine::Engine& engine);

    const BuildSettings& settings() const;
    /// Replaces the file's feed address for this run (the command line's --feed-url).
    void overrideFeedUrl(std::string url);

private:
    engine::Engine& engine_;
    std::optional<std::string> feedUrl_;
    mutable bool loaded_ = false;
    mutable BuildSettings settings_;
};

}  // namespace sys
