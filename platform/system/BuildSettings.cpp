/*
 * Loads a JSON settings file the first time it is asked for and keeps the result for later calls.
 * Each value is checked as it is copied out, and the first bad one throws, so a caller gets either
 * a complete set or an exception. An overriding feed address may arrive before or after the load
 * and wins either way.
 */
#include "BuildSettings.h"

#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/ContentError.h"
#include "engine/Engine.h"

namespace sys {

namespace {

std::string requiredText(const nlohmann::json& doc, const char* key, const std::string& file) {
    const auto it = doc.find(key);
    // The type is tested before the value is fetched, because the JSON library would otherwise
    // throw its own error, without the file's name.
    if (it == doc.end() || !it->is_string() || it->get<std::string>().empty())
        throw engine::ContentError(file + ": \"" + key + "\" must be a non-empty string");
    return it->get<std::string>();
}

/// A text that may be empty: a setting the build may leave out.
std::string optionalText(const nlohmann::json& doc, const char* key, const std::string& file) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_string())
        throw engine::ContentError(file + ": \"" + key + "\" must be a string");
    return it->get<std::string>();
}

bool isHexDigits(const std::string& text, std::size_t count) {
    return text.size() == count &&
           text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

BuildSettings readSettings(const std::filesystem::path& path) {
    const std::string file = path.string();
    std::ifstream in(path);
    if (!in) throw engine::ContentError(file + ": cannot be read");
    // With exceptions turned off, broken syntax yields a discarded value. That is not an object,
    // so the next check catches it too.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object()) throw engine::ContentError(file + ": must be a JSON object");
    BuildSettings s;
    s.packageIdentifier = requiredText(doc, "packageIdentifier", file);
    s.testDeviceId = requiredText(doc, "testDeviceId", file);
    s.publisherId = requiredText(doc, "publisherId", file);
    s.storeHost = requiredText(doc, "storeHost", file);
    s.feedUrl = optionalText(doc, "feedUrl", file);
    if (!isHexDigits(s.testDeviceId, 32))
        throw engine::ContentError(file + ": \"testDeviceId\" must be 32 hexadecimal digits");
    return s;
}

}  // namespace

Build::Build(engine::Engine& engine) : engine_(engine) {}

const BuildSettings& Build::settings() const {
    if (!loaded_) {
        settings_ = readSettings(engine_.contentDir() / kFileName);
        if (feedUrl_) settings_.feedUrl = *feedUrl_;
        // Set last: when reading throws, the flag stays false and the next call reads the file
        // again.
        loaded_ = true;
    }
    return settings_;
}

void Build::overrideFeedUrl(std::string url) {
    // Copied rather than moved, since the next line may still need the text.
    feedUrl_ = url;
    if (loaded_) settings_.feedUrl = std::move(url);
}

}  // namespace sys
