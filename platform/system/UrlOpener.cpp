/*
 * Decides whether a link may be passed on, hands accepted ones to the installed opener and tells
 * the listeners the outcome. The scheme found in the text is checked against the list for the
 * link's source. Refused and accepted links alike end in a call to the listeners before the result
 * is returned.
 */
#include "UrlOpener.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/Engine.h"

namespace sys {

namespace {

constexpr std::array<std::string_view, 2> kStoreSchemes{"https", "market"};
constexpr std::array<std::string_view, 3> kFeedSchemes{"http", "https", "market"};

// Compares plain ranges, so the result does not depend on the locale as std::isalpha does.
bool isAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSchemeChar(char c) {
    return isAsciiAlpha(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
}

/// Spaces and control characters are never part of a URL; handlers given one may split the
/// link or read it differently from the scheme we checked.
bool hasForbiddenChar(std::string_view url) {
    return std::any_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters without this cast.
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

}  // namespace

UrlOpener::UrlOpener(engine::Engine& engine) : engine_(engine) {}

std::optional<std::string> UrlOpener::schemeOf(std::string_view url) {
    const auto colon = url.find(':');
    // Ruling out a colon at position 0 also keeps front() below from reading an empty view.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    const auto scheme = url.substr(0, colon);
    if (!isAsciiAlpha(scheme.front())) return std::nullopt;
    if (!std::all_of(scheme.begin(), scheme.end(), isSchemeChar)) return std::nullopt;
    // The scheme lists are in lower case, so "HTTPS" has to become "https" to match.
    std::string lower(scheme);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) {
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    });
    return lower;
}

bool UrlOpener::allows(UrlSource source, std::string_view scheme) {
    const auto matches = [scheme](const auto& list) {
        return std::find(list.begin(), list.end(), scheme) != list.end();
    };
    return source == UrlSource::StoreLinks ? matches(kStoreSchemes) : matches(kFeedSchemes);
}

bool UrlOpener::open(std::string_view url, UrlSource source) {
    const std::string text(url);
    const auto scheme = schemeOf(url);
    // The scheme is tested first because the later operands dereference it. The length test wants
    // something after the colon: "market:" has 7 characters, which is not more than 6 + 1, so it
    // is refused.
    const bool acceptable = scheme && allows(source, *scheme) && url.size() > scheme->size() + 1 &&
                            !hasForbiddenChar(url);
    if (!acceptable) {
        engine_.log().write("refused url: " + text);
        tell(text, false);
        return false;
    }
    const bool opened = !opener_ || opener_(text);
    if (!opened) engine_.log().write("could not open url: " + text);
    tell(text, opened);
    return opened;
}

int UrlOpener::addListener(Listener listener) {
    const int id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void UrlOpener::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void UrlOpener::setOpener(Opener opener) {
    opener_ = std::move(opener);
}

void UrlOpener::tell(const std::string& url, bool opened) {
    // A copy: a listener may add or remove listeners while it is told.
    const auto listeners = listeners_;
    // A listener removed during this round is still called in it, and one added waits for the next
    // request.
    for (const auto& [id, listener] : listeners) listener(url, opened);
}

}  // namespace sys
