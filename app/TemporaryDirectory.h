#pragma once

#include <filesystem>
#include <string_view>

namespace app {

/// A fresh directory under the system's temporary directory ($TMPDIR, else /tmp), removed with
/// everything in it when this goes out of scope. Its path is empty when it could not be made.
///
/// Its name is the prefix, the id of the process that made it, a dash and six random letters
/// ("stuntcar-store-4242-a1B2c3"). A killed process cannot remove its own, so making one first
/// removes those of the same prefix whose process is gone.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(std::string_view prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// Removes the directories in `base` named `prefix`, a process id, a dash and more, whose
    /// process no longer runs and which belong to this user. Anything else is left alone.
    static void removeAbandoned(const std::filesystem::path& base, std::string_view prefix);

private:
    std::filesystem::path path_;
};

}  // namespace app
