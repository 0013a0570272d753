// Where the program finds its content, and what it counts there.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ContentDir.h"
#include "TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;

// Checks how the content folder is found from the program's path and how its levels and cars are
// counted, on small trees built in a temporary directory. This helper creates missing parent
// folders and then writes the file, so a test can name any path at once.
void touch(const fs::path& file, const std::string& text = "{}") {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

TEST(ContentDir, AnInstallsOwnFolderComesBeforeTheBuildTreesMarkerAndNeitherIsNone) {
    const app::TemporaryDirectory root("stuntcar-content-");
    const fs::path program = root.path() / "prefix" / "bin" / "stuntcar";
    EXPECT_EQ(app::ContentDir::beside(program), std::nullopt);

    // The marker names the source tree's folder relative to the binary's own.
    touch(program.parent_path() / app::ContentDir::kMarkerName, "../../source/content\n");
    EXPECT_EQ(app::ContentDir::beside(program), std::nullopt);  // it names nothing yet
    fs::create_directories(root.path() / "source" / "content");
    // The marker is resolved from prefix/bin: two steps up lead to the root, then down to
    // source/content. Its trailing newline must not become part of the path.
    EXPECT_EQ(app::ContentDir::beside(program), root.path() / "source" / "content");

    const fs::path installed = root.path() / "prefix" / "share" / "stuntcar" / "content";
    fs::create_directories(installed);
    // Both folders exist now, so this shows the order of preference.
    EXPECT_EQ(app::ContentDir::beside(program), installed);
}

TEST(ContentDir, CountsOnlyNumberedLevelAndCarFiles) {
    const app::TemporaryDirectory root("stuntcar-content-");
    for (const char* name : {"level1.json", "level2.json", "level180.json", "level.json",
                             "levelx.json", "level3.json.bak", "testground.json", "level4"})
        touch(root.path() / "levels" / name);
    for (const char* name : {"car1.json", "car10.json", "cars.json", "car-2.json"})
        touch(root.path() / "cars" / name);
    const app::ContentDir content(root.path());
    // Files are counted, not taken from the highest number: level1, level2 and level180 make 3.
    EXPECT_EQ(content.levels(), 3);
    EXPECT_EQ(content.cars(), 2);
    EXPECT_EQ(app::ContentDir(root.path() / "missing").levels(), 0);
}

}  // namespace
