#pragma once

#include <filesystem>
#include <string_view>

namespace app {

/// A fresh directory under the system's temporary directory ($TMPDIR, else /tmp), removed with
/// everything in it when this goes out of scope. Its path is empty when it could not be made.
class TemporaryDirectory {
public:
    explicit TemporaryDirectory(std::string_view prefix);
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace app
