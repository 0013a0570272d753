// The headless runner's ads step and its ad and link lines, over a start-up scene that holds
// the ad service.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "HeadlessRunner.h"
#include "TemporaryDirectory.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/services/ServicesModule.h"

namespace {

using json = nlohmann::json;
using testing::ElementsAre;

// The folders are made first because a file stream does not create them. The temporary stream
// closes at the end of its statement, so the text is on disk on return.
void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// Writes a small content folder for each test, feeds a list of steps to the headless runner as a
// script, and checks the JSON lines it prints together with its exit code.
class AdsScript : public ::testing::Test {
protected:
    AdsScript() {
        const std::filesystem::path dir = content_.path();
        writeFile(dir / "scenes/build.json", R"(["startup", "menu"])");
        writeFile(dir / "scenes/menu.json", R"({"objects": []})");
        // Both unit ids are the same, so the service's random choice between them cannot change
        // the state the tests compare.
        writeFile(dir / "scenes/startup.json", R"({"objects": [{"name": "AdService",
            "components": [{"type": "AdManager", "PackageName": "com.test.app",
                            "_rewardedUnitId": "main-unit", "_rewardedUnitIdAlt": "main-unit",
                            "Ratetext": "rate us"}]}]})");
        writeFile(dir / "build_settings.json", R"({"packageIdentifier": "com.test.app",
            "testDeviceId": "0123456789ABCDEF0123456789ABCDEF", "publisherId": "Test",
            "storeHost": "store.example.org",
            "feedUrl": "http://127.0.0.1:9/Apps.xml"})");
    }

    /// The transcript's lines, and the exit code.
    std::pair<int, std::vector<json>> run(const json& steps) {
        app::RunnerOptions options;
        options.contentDir = content_.path();
        // Registers the service components so the scene can hold an AdManager, and describes their
        // values so the transcript's state can report them.
        options.setUp = [](engine::Engine& e, engine::StateValues& values) {
            game::registerServices(e.registry());
            game::describeServiceValues(values);
        };
        std::ostringstream out;
        // Collected but not returned; a refused script shows in the exit code alone.
        std::ostringstream err;
        const int code = app::runHeadless(json{{"steps", steps}}.dump(), options, out, err);
        std::vector<json> lines;
        std::istringstream text(out.str());
        for (std::string line; std::getline(text, line);) lines.push_back(json::parse(line));
        return {code, lines};
    }

    // Lives as long as the fixture, so the folder is still there for every run a test makes.
    app::TemporaryDirectory content_{"stuntcar-ads-script-"};
};

// Sets play_frames once and later only the outcome: the second play still lasting 3 frames shows
// that an ads step changes just the keys it names.
TEST_F(AdsScript, AdAndLinkLinesComeOnFixedFramesAndAdsKeysKeepTheirValues) {
    const auto [code, lines] = run(json::array({
        {{"ads", {{"play_frames", 3}}}},
        {{"frames", 1}},
        {{"call", "AdManager.ShowRewarded"}},
        {{"frames", 5}},
        {{"ads", {{"outcome", "closed"}}}},
        {{"call", "AdManager.ShowRewarded"}},
        {{"frames", 4}},
        {{"call", "AdManager.RateUS"}},
        {{"frames", 1}},
    }));
    ASSERT_EQ(code, 0);
    std::vector<std::string> seen;
    for (const json& line : lines) {
        // Each hit is noted as frame, key and value. Refused links are gathered too, so one would
        // appear as an unexpected entry and fail the comparison.
        for (const char* key : {"ad", "open_url", "refused_url"})
            if (line.contains(key))
                seen.push_back(std::to_string(line["frame"].get<int>()) + " " + key + " " +
                               line[key].get<std::string>());
    }
    // Shown in frame 2 for 3 frames: the payout in frame 5 reaches the main thread in frame 6.
    // The second play keeps 3 frames and closes early in frame 10.
    EXPECT_THAT(
        seen, ElementsAre("2 ad shown", "6 ad reward", "6 ad closed", "7 ad shown", "10 ad closed",
                          "11 open_url https://store.example.org/store/apps/"
                          "details?id=com.test.app"));
    // The last line of the transcript carries the final state. Ratepopup is null there because the
    // scene sets no such object.
    const json& values = lines.back()["state"]["values"];
    EXPECT_EQ(values["AdManager.Ratetext"], "rate us");
    EXPECT_EQ(values["AdManager._rewardedUnitId"], "main-unit");
    EXPECT_TRUE(values["AdManager.Ratepopup"].is_null());
}

// Five frames give the load time to be answered before the show is asked for, and 70 more leave
// room for a whole 60-frame play, so an ad line could not be missed by stopping early.
TEST_F(AdsScript, WithoutFillNothingShows) {
    const auto [code, lines] = run(json::array({
        {{"ads", {{"available", false}}}},
        {{"frames", 5}},
        {{"call", "AdManager.ShowRewarded"}},
        {{"frames", 70}},
    }));
    ASSERT_EQ(code, 0);
    for (const json& line : lines) EXPECT_FALSE(line.contains("ad")) << line.dump();
}

// In turn: a number for a flag, an unknown outcome, a negative count, a fractional count, an
// unknown key, and a value that is not an object.
TEST_F(AdsScript, BadAdsStepsAreBadScripts) {
    const json bad[] = {
        {{"ads", {{"available", 1}}}},    {{"ads", {{"outcome", "skipped"}}}},
        {{"ads", {{"load_frames", -1}}}}, {{"ads", {{"play_frames", 1.5}}}},
        {{"ads", {{"fill", true}}}},      {{"ads", true}},
    };
    // Each step runs as a script of its own, so one refusal cannot hide another that was accepted.
    // Exit code 2 marks a bad script, where a good run gives 0.
    for (const json& step : bad) EXPECT_EQ(run(json::array({step})).first, 2) << step.dump();
}

}  // namespace
