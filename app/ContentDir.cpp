/*
 * Finds the content folder from the place of the executable and counts the numbered level and car
 * files in it. The installed layout is tried first, then the folder named by the marker file. A
 * missing folder or marker gives an empty answer or a count of zero, not an exception.
 */
#include "ContentDir.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>

namespace app {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSuffix = ".json";

/// How many files of `folder` are named PREFIX + digits + ".json" (level7.json, car3.json).
int numberedFiles(const fs::path& folder, std::string_view prefix) {
    int count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        // At least one character must stand between prefix and suffix: "level.json" has 10, just 5
        // + 5, and is skipped, while "level12.json" leaves "12".
        if (name.size() <= prefix.size() + kSuffix.size()) continue;
        if (!name.starts_with(prefix) || !name.ends_with(kSuffix)) continue;
        const std::string_view digits = std::string_view(name).substr(
            prefix.size(), name.size() - prefix.size() - kSuffix.size());
        if (std::all_of(digits.begin(), digits.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            ++count;
    }
    // This is a count, not the highest number: level1.json and level3.json alone give 2.
    return count;
}

/// The folder the marker beside `binaryDir` names, relative to it; empty without a marker.
fs::path fromMarker(const fs::path& binaryDir) {
    std::ifstream in(binaryDir / ContentDir::kMarkerName);
    std::string line;
    if (!in || !std::getline(in, line) || line.empty()) return {};
    // From /a/build/bin, a marker line of "../../content" gives /a/content, worked out on the text
    // of the path alone.
    return (binaryDir / line).lexically_normal();
}

bool isFolder(const fs::path& path) {
    // An empty path is how fromMarker says there is no marker.
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

}  // namespace

std::optional<fs::path> ContentDir::beside(const fs::path& executable) {
    const fs::path binaryDir = executable.parent_path();
    const fs::path installed =
        (binaryDir / ".." / "share" / "stuntcar" / "content").lexically_normal();
    if (isFolder(installed)) return installed;
    const fs::path source = fromMarker(binaryDir);
    if (isFolder(source)) return source;
    return std::nullopt;
}

fs::path ContentDir::runningProgram() {
    std::error_code error;
    fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self;
}

ContentDir::ContentDir(const fs::path& folder)
    : levels_(numberedFiles(folder / "levels", "level")),
      cars_(numberedFiles(folder / "cars", "car")) {}

}  // namespace app
