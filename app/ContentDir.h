#pragma once

#include <filesystem>
#include <optional>

namespace app {

/// Where the game's content folder is, and how many levels and cars it holds.
///
/// An installed program finds it beside itself, in `../share/stuntcar/content`; a program run
/// from its build tree finds it through `stuntcar-content.txt`, which the build writes beside
/// the binary and which holds the source tree's content folder relative to that file. No path
/// of the machine it was built on is compiled in, so a moved install or checkout still works.
class ContentDir {
public:
    static constexpr const char* kMarkerName = "stuntcar-content.txt";

    /// The content folder of the program at `executable`, or none when neither place has one.
    static std::optional<std::filesystem::path> beside(const std::filesystem::path& executable);
    /// The running program's own file, read from /proc/self/exe; empty when it cannot be read.
    static std::filesystem::path runningProgram();

    /// Counts what `folder` holds: `levels/levelN.json` and `cars/carN.json` files.
    explicit ContentDir(const std::filesystem::path& folder);

    int levels() const { return levels_; }
    int cars() const { return cars_; }

private:
    int levels_ = 0;
    int cars_ = 0;
};

}  // namespace app
