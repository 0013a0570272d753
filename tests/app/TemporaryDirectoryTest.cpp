// The runner's temporary store folders: named after the process that made them, and removed by
// a later run once that process is gone, as after a killed run.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TemporaryDirectory.h"
#include "support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

/// Above any process id the kernel hands out (at most 2^22): no process has it.
const std::string kGone = "2147483647";
const std::string kAlive = std::to_string(getpid());

class AbandonedFolders : public testing_support::TemporaryDirectory, public ::testing::Test {
protected:
    fs::path folder(const std::string& name) {
        fs::create_directory(dir_ / name);
        return dir_ / name;
    }
};

TEST_F(AbandonedFolders, OnlyFoldersOfTheSamePrefixWhoseProcessIsGoneAreRemoved) {
    const fs::path abandoned = folder("run-" + kGone + "-a1B2c3");
    std::ofstream(abandoned / "store.db") << "data";
    const fs::path kept[] = {
        folder("run-" + kAlive + "-a1B2c3"),  // its process still runs
        folder("run-1-a1B2c3"),               // another user's process may own it
        folder("run-" + kGone),               // not one of our names
        folder("run-x" + kGone + "-a1B2c3"),
        folder("run-0-a1B2c3"),
        folder("walk-" + kGone + "-a1B2c3"),  // another prefix
    };
    std::ofstream(dir_ / ("run-" + kGone + "-file")) << "not a folder";

    app::TemporaryDirectory::removeAbandoned(dir_, "run-");

    EXPECT_FALSE(fs::exists(abandoned));
    for (const fs::path& k : kept) EXPECT_TRUE(fs::exists(k)) << k;
    EXPECT_TRUE(fs::exists(dir_ / ("run-" + kGone + "-file")));
}

TEST(TemporaryDirectory, CarriesItsProcessAndClearsWhatAKilledRunLeft) {
    // Unique to this test process, so that parallel tests keep to their own folders.
    const std::string prefix = "stuntcar-test-sweep-" + kAlive + "-";
    const fs::path left = fs::temp_directory_path() / (prefix + kGone + "-a1B2c3");
    fs::create_directory(left);
    fs::path made;
    {
        const app::TemporaryDirectory temporary(prefix);
        made = temporary.path();
        EXPECT_FALSE(fs::exists(left));
        ASSERT_TRUE(fs::is_directory(made));
        EXPECT_EQ(made.filename().string().rfind(prefix + kAlive + "-", 0), 0u) << made;
    }
    EXPECT_FALSE(fs::exists(made));
}

}  // namespace
