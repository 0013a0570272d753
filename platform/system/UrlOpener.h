#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/EngineService.h"

namespace engine {
class Engine;
}  // namespace engine

namespace sys {

/// Who asks to open a link; each source may open only its own schemes.
enum class UrlSource {
    StoreLinks,  ///< the game's own store links: https, market
    RemoteFeed,  ///< links that came from the remote feed: http, https, market
};

/// Opens URLs in the system's handler, reached as `engine.service<sys::UrlOpener>()`.
/// Never runs a shell. Headless (until `setOpener` is called) opening only tells the listeners.
/// Main thread only.
class UrlOpener final : public engine::EngineService {
public:
    /// Told of every request: `opened` is false when it was refused or the opener failed.
    using Listener = std::function<void(const std::string& url, bool opened)>;
    /// Hands the URL to the system's handler; true when it was accepted.
    using Opener = std::function<bool(const std::string& url)>;

    explicit UrlOpener(engine::Engine& engine);

    /// Opens `url` when its scheme is allowed for `source`; otherwise logs "refused url: <url>"
    /// and returns false.
    bool open(std::string_view url, UrlSource source);

    /// Returns an id for `removeListener`.
    int addListener(Listener listener);
    void removeListener(int id);
    /// The desktop build's handler; an empty function goes back to headless.
    void setOpener(Opener opener);

    /// The URL's scheme in lower case, or none when it has no valid scheme (RFC 3986: a letter,
    /// then letters, digits, '+', '-' or '.', ended by ':').
    static std::optional<std::string> schemeOf(std::string_view url);
    static bool allows(UrlSource source, std::string_view scheme);

private:
    void tell(const std::string& url, bool opened);

    engine::Engine& engine_;
    Opener opener_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace sys
