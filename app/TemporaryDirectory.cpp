/*
 * Makes a directory tagged with the process id and deletes it with its contents on destruction.
 * The constructor first sweeps the base directory for leftovers, reading the id back out of each
 * name, and then creates its own. The name format built there and the parsing in ownerOf must
 * change together.
 */
#include "TemporaryDirectory.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace app {

namespace {

/// The process id in a name of ours ("PREFIX4242-..."), or none when it is not one.
std::optional<pid_t> ownerOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    name.remove_prefix(prefix.size());
    pid_t pid = 0;
    const char* last = name.data() + name.size();
    const auto [end, error] = std::from_chars(name.data(), last, pid);
    // The digits must be followed by a dash: with prefix "p-", "p-42-x" gives 42, while "p-42" and
    // "p-x" give none.
    if (error != std::errc{} || end == name.data() || end == last || *end != '-' || pid <= 0)
        return std::nullopt;
    return pid;
}

/// Signal 0 only asks: EPERM means it runs under another user.
bool isRunning(pid_t pid) {
    // Errors other than ESRCH count as running, so in doubt a directory is kept.
    return kill(pid, 0) == 0 || errno != ESRCH;
}

bool isOursToRemove(const std::filesystem::path& dir) {
    // lstat does not follow links, so a symbolic link with a matching name is no directory here
    // and stays.
    struct stat info {};
    return lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid();
}

}  // namespace

TemporaryDirectory::TemporaryDirectory(std::string_view prefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) base = "/tmp";
    removeAbandoned(base, prefix);
    std::string pattern =
        (base / (std::string(prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in place, so the pattern then holds the real name. On failure the
    // path stays empty and the destructor does nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryDirectory::~TemporaryDirectory() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TemporaryDirectory::removeAbandoned(const std::filesystem::path& base,
                                         std::string_view prefix) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        const auto owner = ownerOf(entry.path().filename().string(), prefix);
        if (!owner || isRunning(*owner) || !isOursToRemove(entry.path())) continue;
        std::error_code ignored;
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

}  // namespace app
