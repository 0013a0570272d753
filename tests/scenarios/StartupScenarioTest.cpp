// The start-up scene with the game's own content through the headless runner, the feed served
// by a real server on 127.0.0.1: the remote settings, the promotion page and its close button,
// every way a download or a feed can fail, the reminders and analytics, and the road from build
// index 0 to the garage.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ScenarioRun.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "game/services/PromoApp.h"
#include "game/services/XMLMenu.h"
#include "support/LoopbackServer.h"
#include "support/PictureBytes.h"
#include "support/SilentServer.h"
#include "system/BuildSettings.h"
#include "ui/Image.h"
#include "ui/Picture.h"
#include "ui/RectTransform.h"
#include "ui/Sprite.h"

namespace {

using json = nlohmann::json;
using scenario::ScenarioRun;
using testing::ElementsAre;

// Makes the run write a state line at that point of the script. The tests read these lines by
// position, so value(0, ...) belongs to the first snapshot among the steps and value(1, ...) to
// the second; a snapshot added in between shifts the later indices.
const json kSnapshot = {{"snapshot", true}};
constexpr const char* kLink = "https://apps.example.com/store/apps/details?id=com.other.game";

// Binary mode keeps picture bytes unchanged. A path that cannot be opened gives an empty string,
// not an exception.
std::string file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// One entry of the feed, its values in order under free element names.
std::string entry(const std::string& picture, const std::string& show, const std::string& rate,
                  const std::string& text, const std::string& pages) {
    // Six children, always in the order link, image, show, rate, text, pages. The values are
    // inserted as they are, so a caller passing & or < has to write it as an XML entity.
    return "<app><link>" + std::string(kLink) + "</link><image>" + picture + "</image><show>" +
           show + "</show><rate>" + rate + "</rate><text>" + text + "</text><pages>" + pages +
           "</pages></app>";
}

/// Text held `depth` elements deep.
std::string nested(int depth) {
    std::string text;
    // Opening tags, one character, then as many closing tags: nested(2) gives <n><n>x</n></n>. A
    // depth of 0 gives just the x.
    for (int i = 0; i < depth; ++i) text += "<n>";
    text += "x";
    for (int i = 0; i < depth; ++i) text += "</n>";
    return text;
}

// An empty argument still gives a well-formed document, one whose root holds no entry.
std::string feed(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<apps>\n" + entries + "\n</apps>\n";
}

/// 4096 x 4096 pixels, 64 MiB decoded, in a few kilobytes; made once.
const std::string& largePng() {
    // A function-local static is initialised once even if several server threads get here
    // together, so the costly encoding is not repeated per request.
    static const std::string bytes = testing_support::textOf(
        testing_support::pngOf(testing_support::filled(4096, 4096, 9, 90, 200)));
    return bytes;
}

/// Serves the feed at /Apps.xml and pictures: one that decodes, one that does not, and failures.
class StartupScenario : public ::testing::Test {
protected:
    StartupScenario() {
        httplib::Server& routes = server_.routes();
        // Body and status are read when a request comes in, not when the route is set up, so one
        // server can answer differently from one run to the next.
        routes.Get("/Apps.xml", [this](const auto&, auto& res) {
            res.status = feedStatus_;
            res.set_content(feedBody_, "application/xml");
        });
        routes.Get("/promo.png", [](const auto&, auto& res) {
            res.set_content(file(std::filesystem::path(STUNTCAR_TEST_CONTENT_DIR) / "ui/tiny.png"),
                            "image/png");
        });
        routes.Get("/garbled.png",
                   [](const auto&, auto& res) { res.set_content("not a picture", "image/png"); });
        routes.Get("/large.png", [this](const auto&, auto& res) {
            // Counted per request, so a test can tell one shared download from one download per
            // entry.
            ++largeRequests_;
            res.set_content(largePng(), "image/png");
        });
        routes.Get("/missing.png", [](const auto&, auto& res) { res.status = 404; });
        routes.Get("/broken.png", [](const auto&, auto& res) { res.status = 500; });
        server_.start();
    }

    // Call it before the run that should see the answer, and not during one: the route handler
    // reads both members without a lock. The body goes out with any status, so a 404 can still
    // carry a valid feed.
    void serve(std::string body, int status = 200) {
        feedBody_ = std::move(body);
        feedStatus_ = status;
    }

    // An empty feedUrl stands for the fixture's own server. Each call is a run of its own, so no
    // settings carry over from an earlier one.
    ScenarioRun run(const json& steps, std::string feedUrl = "") {
        app::RunnerOptions options = scenario::contentOptions();
        options.feedUrl = feedUrl.empty() ? server_.url("/Apps.xml") : feedUrl;
        // Kept short because a test with a server that never answers has to wait it out in full.
        options.httpTimeout = 0.5;
        return scenario::runScript(json{{"steps", steps}}, options);
    }

    std::string picture(const std::string& name) const { return server_.url("/" + name); }

    /// Runs the start-up scene in `engine` for `frames` frames, each download landing before
    /// the next frame as in a headless run.
    void runStartup(engine::Engine& engine, int frames) {
        // For tests that inspect live objects, which a transcript cannot show. The caller owns the
        // engine and can look around in it once the frames are done.
        engine.log().setEchoToStderr(false);
        app::installEverything(engine, values_);
        // Comes after the installation, which provides the service, and before the scene starts,
        // so that the first request already goes to the local server.
        engine.service<sys::Build>().overrideFeedUrl(server_.url("/Apps.xml"));
        engine.startScene("startup");
        for (int frame = 0; frame < frames; ++frame) {
            // Waiting first makes the frame numbers repeatable: what frame 1 asks for is handled
            // in frame 2, however long the real download takes.
            engine.dispatcher().waitForIdle();
            engine.runFrame(1.0 / 60.0);
        }
    }

    testing_support::LoopbackServer server_;
    // A fixture member, so it outlives the engine that a test body creates locally and passes to
    // runStartup.
    engine::StateValues values_;
    // Atomic because the server's thread increments it while the test's thread reads it.
    std::atomic<int> largeRequests_ = 0;
    std::string feedBody_;
    int feedStatus_ = 200;
};

const json kToTheMenu = {{"until_scene", "menu"}, {"timeout", 5}};

/// What an element draws with everything shown below it (a button's picture and label), on
/// the screen.
ui::Rect extentOf(const engine::SceneObject& element) {
    // The element itself must have a RectTransform, as the result is used unchecked; the recursion
    // below keeps to this by skipping children without one.
    const ui::Rect own = element.getComponent<ui::RectTransform>()->screenRect();
    engine::Vec2 lo = own.min();
    engine::Vec2 hi = own.max();
    for (const auto& child : element.children()) {
        // A skipped child takes its whole subtree with it, so nothing below a hidden element
        // widens the result.
        if (!child->activeSelf() || !child->getComponent<ui::RectTransform>()) continue;
        const ui::Rect r = extentOf(*child);
        lo = glm::min(lo, r.min());
        hi = glm::max(hi, r.max());
    }
    // Turns the two corners back into position and size. An element at (0, 0) sized 100 x 50 with
    // a child at (90, -10) sized 30 x 20 has corners (0, -10) and (120, 50), which gives {0, -10,
    // 120, 60}.
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Counts lines whose whole log text equals the given one; a longer message that merely contains it
// does not count.
int logCount(const ScenarioRun& r, const std::string& text) {
    return static_cast<int>(r.framesOf("log", text).size());
}

TEST_F(StartupScenario, ShowFlagZeroStoresTheSettingsAndMovesOnAtOnceToTheGarage) {
    // The spaces around the 7 are deliberate: the level number must still come out as the number 7
    // below, whereas the pages value stays a string.
    serve(feed(entry(picture("promo.png"), "0", " 7 ", "喜欢就评个分吧!", "5")));
    const ScenarioRun r = run(json::array(
        {kToTheMenu, kSnapshot, {{"until_value", {{"lvlSelection.upgradepage", true}}}}}));
    // Checked before any snapshot is read, since a run that stopped early may lack the state lines
    // and value() would then throw instead of showing the error text.
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_THAT(r.scenes(), ElementsAre("startup", "menu"));
    // Requested in frame 1, answered before frame 2, which handles the feed and loads the menu.
    EXPECT_THAT(r.framesOf("log", "Loading Menu Ad"), ElementsAre(2));
    EXPECT_THAT(r.framesOf("scene", "menu"), ElementsAre(2));
    EXPECT_EQ(logCount(r, "error"), 0);
    EXPECT_EQ(r.value(0, "AdManager.Ratelvlnum"), 7);
    EXPECT_EQ(r.value(0, "AdManager.Ratetext"), "喜欢就评个分吧!");
    EXPECT_EQ(r.value(0, "AdManager.Adsinpagesnum"), "5");
    EXPECT_EQ(r.value(0, "XMLMenu._menuadd"), json());  // its scene is gone
    EXPECT_EQ(r.finalState().at("values").at("lvlSelection.garageObj"), true);
}

TEST_F(StartupScenario, ShowFlagOneShowsThePageWithOneButtonAndTheCloseButtonFourSecondsLater) {
    serve(feed(entry(picture("promo.png"), "1", "4", "评分", "2")));
    const ScenarioRun r = run(json::array({
        {{"until_value", {{"XMLMenu._menuadd", true}}}},
        kSnapshot,
        {{"until_value", {{"XMLMenu._closemenuadbutton", true}}}},
        kSnapshot,
        {{"press", "PromoCanvas/PromoPage/Apps/PromoButton"}},
        {{"frames", 1}},
        kSnapshot,
        {{"press", "PromoCanvas/PromoPage/Close"}},
        kToTheMenu,
    }));
    ASSERT_EQ(r.code, 0) << r.error;
    // The picture was asked for in frame 2 and arrived in frame 3, at 3/60 s, showing the page;
    // each snapshot comes in the frame after the value it waited for.
    EXPECT_EQ(r.frame(0), 3 + 1);
    EXPECT_EQ(r.value(0, "XMLMenu.buttons"), 1);
    EXPECT_EQ(r.value(0, "XMLMenu._closemenuadbutton"), false);
    EXPECT_EQ(r.value(0, "AdManager.Ratelvlnum"), 4);
    // The close button follows the page by 4 s, which is 240 frames of 1/60 s: shown in frame 3,
    // closable in frame 243, seen by the snapshot in frame 244.
    EXPECT_EQ(r.frame(1), 3 + 240 + 1);
    EXPECT_TRUE(r.has("open_url", kLink));
    EXPECT_EQ(r.value(2, "XMLMenu._menuadd"), true);  // the page stays after the link opens
    EXPECT_EQ(r.states.at(2).at("state").at("scene"), "startup");
    EXPECT_THAT(r.framesOf("log", "Loading Menu Ad"), ElementsAre(3));
    EXPECT_EQ(logCount(r, "error"), 0);
    EXPECT_THAT(r.scenes(), ElementsAre("startup", "menu"));
}

TEST_F(StartupScenario, ThePromotionButtonShowsTheWholePictureAsASpriteAndKeepsTheLink) {
    serve(feed(entry(picture("promo.png"), "1", "4", "评分", "2")));
    engine::EngineSettings settings;
    settings.contentDir = STUNTCAR_CONTENT_DIR;
    engine::Engine engine(settings);
    // Frame 1 asks for the feed, frame 2 handles it and asks for the picture, frame 3 receives the
    // picture and shows the button.
    runStartup(engine, 3);
    const auto buttons = engine.findObjects("PromoCanvas/PromoPage/Apps/PromoButton", true);
    ASSERT_EQ(buttons.size(), 1u);
    const auto* app = buttons[0]->getComponent<game::PromoApp>();
    ASSERT_TRUE(app && app->_image);
    EXPECT_EQ(app->_url, kLink);
    EXPECT_EQ(app->_image->object().parent(), buttons[0]);  // the copy's own picture
    const auto& sprite = app->_image->sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->rect(), (ui::Rect{0, 0, 3, 2}));
    EXPECT_EQ(sprite->pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
}

TEST_F(StartupScenario, ManyPromotionButtonsStayOnTheScreenApart) {
    std::string entries;
    for (int i = 0; i < 6; ++i) entries += entry(picture("promo.png"), "1", "4", "评分", "2");
    serve(feed(entries));
    engine::EngineSettings settings;
    settings.contentDir = STUNTCAR_CONTENT_DIR;
    engine::Engine engine(settings);
    // The feed, then a picture a frame, then a frame for the row to lay them out.
    runStartup(engine, 10);
    const auto buttons = engine.findObjects("PromoCanvas/PromoPage/Apps/PromoButton", true);
    ASSERT_EQ(buttons.size(), 6u);
    // The settings above choose no screen size, so this rectangle has to agree with the engine's
    // default.
    const ui::Rect screen{0, 0, 1280, 720};
    std::vector<ui::Rect> extents;
    for (const engine::SceneObject* button : buttons) {
        const ui::Rect r = extentOf(*button);
        // The far corner is pulled in by 0.01 so that a button flush with the edge still counts as
        // on the screen: one ending at x = 1280 is tested at 1279.99.
        EXPECT_TRUE(screen.contains(r.min()) && screen.contains(r.max() - engine::Vec2(0.01f)))
            << "from (" << r.x << ", " << r.y << "), " << r.width << " x " << r.height;
        extents.push_back(r);
    }
    // With j below i each pair is compared once, 15 pairs for six buttons.
    for (std::size_t i = 0; i < extents.size(); ++i)
        for (std::size_t j = 0; j < i; ++j) {
            const ui::Rect& a = extents[i];
            const ui::Rect& b = extents[j];
            // Two rectangles are apart if one lies wholly to a side of, above or below the other.
            // Touching edges pass, so a button may start at the very x where its neighbour ends.
            EXPECT_TRUE(a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height ||
                        b.y >= a.y + a.height)
                << "buttons " << j << " and " << i << " overlap";
        }
}

TEST_F(StartupScenario, TwentyEntriesOfOneLargePictureFetchAndDecodeItOnceForTheSmallButtonsShown) {
    std::string entries;
    for (int i = 0; i < 20; ++i) entries += entry(picture("large.png"), "1", "4", "评分", "2");
    serve(feed(entries));
    engine::EngineSettings settings;
    settings.contentDir = STUNTCAR_CONTENT_DIR;
    engine::Engine engine(settings);
    runStartup(engine, 4);
    // One request for twenty entries: those naming the same address share the download.
    EXPECT_EQ(largeRequests_, 1);
    const auto buttons = engine.findObjects("PromoCanvas/PromoPage/Apps/PromoButton", true);
    ASSERT_EQ(buttons.size(), std::size_t{game::XMLMenu::kShownEntries});
    const auto& first = buttons[0]->getComponent<game::PromoApp>()->_image->sprite();
    ASSERT_TRUE(first);
    // Kept at the size the button draws it at, not as sent.
    EXPECT_EQ(first->picture()->width(), 340);
    EXPECT_EQ(first->picture()->height(), 340);
    // Compares the sprite pointers, so equal copies would fail. Sharing matters here: at 4 bytes a
    // pixel, the picture is 67,108,864 bytes decoded at full size but 462,400 at 340 x 340.
    for (const auto* button : buttons)
        EXPECT_EQ(button->getComponent<game::PromoApp>()->_image->sprite(), first);
}

TEST_F(StartupScenario, TheLastEntryHandledDecidesTheSettings) {
    // The entries differ in rate, text and pages alike, so a mixture of the two would show up in
    // one of the three checks.
    serve(feed(entry(picture("promo.png"), "0", "3", "first", "1") +
               entry(picture("promo.png"), "0", "9", "second", "2")));
    const ScenarioRun r = run(json::array({kToTheMenu, kSnapshot}));
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.value(0, "AdManager.Ratelvlnum"), 9);
    EXPECT_EQ(r.value(0, "AdManager.Ratetext"), "second");
    EXPECT_EQ(r.value(0, "AdManager.Adsinpagesnum"), "2");
}

TEST_F(StartupScenario, EveryFailureLogsErrorAndMovesOnKeepingOrStoringWhatItShould) {
    struct Case {
        const char* what;
        std::string body;
        int status;
        bool stored;  // the entry's settings reached the ad service
    };
    // The entry itself is good and asks to be shown, so its settings are stored before the picture
    // fails; that is why these cases expect stored to be true.
    const auto withPicture = [&](const std::string& address) {
        return feed(entry(address, "1", "6", "shown", "8"));
    };
    // The cases with a bad entry differ from a usable one in a single respect: one has five
    // children instead of six, the other has six but nests the first too deep. The bad statuses
    // come with a valid feed, so the status alone must cause the failure.
    const std::vector<Case> cases = {
        {"feed 404", feed(entry(picture("promo.png"), "0", "6", "x", "8")), 404, false},
        {"feed 500", feed(entry(picture("promo.png"), "0", "6", "x", "8")), 500, false},
        {"not xml", "<apps><app>", 200, false},
        {"no entry", feed(""), 200, false},
        {"five child nodes", feed("<app><a/><b/><c>0</c><d>6</d><e/></app>"), 200, false},
        {"a value nested 100,000 deep",
         feed("<app><a>" + nested(100000) + "</a><b/><c>0</c>" + "<d>6</d><e/><f/></app>"), 200,
         false},
        {"picture 404", withPicture(picture("missing.png")), 200, true},
        {"picture 500", withPicture(picture("broken.png")), 200, true},
        {"picture not decodable", withPicture(picture("garbled.png")), 200, true},
        {"picture from a file", withPicture("file:///etc/hostname"), 200, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        serve(c.body, c.status);
        const ScenarioRun r = run(json::array({kToTheMenu, kSnapshot}));
        ASSERT_EQ(r.code, 0) << r.error;
        // Exactly one, so a failure that is reported twice fails the test as well.
        EXPECT_EQ(logCount(r, "error"), 1);
        EXPECT_THAT(r.scenes(), ElementsAre("startup", "menu"));
        // 3 is the value the scene starts with and 6 the one in the entries. This check also
        // covers the 404 and 500 feeds, whose text is "x" and so could not be told from an
        // unstored one by the comparison with "shown".
        EXPECT_EQ(r.value(0, "AdManager.Ratelvlnum"), c.stored ? 6 : 3);
        EXPECT_EQ(r.value(0, "AdManager.Ratetext") == "shown", c.stored);
        EXPECT_FALSE(r.has("open_url", "file:///etc/hostname"));
    }
}

TEST_F(StartupScenario, BytesThatAreNotUtf8InAFeedValueArePrintedReplacedAndTheRunGoesOn) {
    // FF and FE can never occur in UTF-8, and C3 opens a two-byte sequence that ends there. Each
    // becomes one U+FFFD, hence two in the text and one in the pages value. Without the
    // replacement the transcript would not parse, as the JSON parser rejects malformed UTF-8.
    serve(feed(entry(picture("promo.png"), "0", "5", "ok \xFF\xFE end", "\xC3")));
    const ScenarioRun r = run(json::array({kToTheMenu, kSnapshot}));
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_EQ(r.value(0, "AdManager.Ratetext"), "ok \uFFFD\uFFFD end");
    EXPECT_EQ(r.value(0, "AdManager.Adsinpagesnum"), "\uFFFD");
    EXPECT_EQ(r.finalState().at("values").at("AdManager.Ratelvlnum"), 5);
}

TEST_F(StartupScenario, AServerThatNeverAnswersEndsInErrorAfterTheTimeout) {
    testing_support::SilentServer silent;
    const ScenarioRun r = run(json::array({kToTheMenu}), silent.url("/Apps.xml"));
    ASSERT_EQ(r.code, 0) << r.error;
    // The wait for the timeout takes real time but no frames, so the error still lands in frame 2,
    // like an answer would.
    EXPECT_THAT(r.framesOf("log", "error"), ElementsAre(2));
    EXPECT_THAT(r.scenes(), ElementsAre("startup", "menu"));
}

TEST_F(StartupScenario, TheShippedBuildAsksForNoFeedAndMovesOnAsWhenNoServerAnswers) {
    const json script = {{"steps", json::array({kToTheMenu, kSnapshot})}};
    // Built without run(), which always fills in a feed address; here the address must stay as the
    // options have it by default.
    app::RunnerOptions shipped = scenario::contentOptions();
    app::RunnerOptions unreachable = scenario::contentOptions();
    unreachable.feedUrl = "http://127.0.0.1:1/Apps.xml";
    const ScenarioRun r = scenario::runScript(script, shipped);
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_THAT(r.framesOf("log", "error"), ElementsAre(2));
    // Comparing the whole transcripts catches a difference in any line or frame number, not just
    // in the log.
    EXPECT_EQ(r.transcript, scenario::runScript(script, unreachable).transcript);
}

TEST_F(StartupScenario, WithNoServerTheRemindersAndAnalyticsStillStartAndTheGarageOpens) {
    // Three snapshots: before the first frame, after it, and once the garage is open. The checks
    // below use them as states 0, 1 and 2.
    const ScenarioRun r = run(json::array({kSnapshot,
                                           {{"frames", 1}},
                                           kSnapshot,
                                           {{"until_value", {{"lvlSelection.upgradepage", true}}}},
                                           kSnapshot}),
                              "http://127.0.0.1:1/Apps.xml");
    ASSERT_EQ(r.code, 0) << r.error;
    EXPECT_THAT(r.framesOf("log", "error"), ElementsAre(2));
    // Before the scene: nothing scheduled, collection off. The check ran in frame 1.
    EXPECT_EQ(r.value(0, "notifications.pending"), json::array());
    EXPECT_EQ(r.value(0, "analytics.collectionEnabled"), false);
    EXPECT_EQ(r.value(1, "analytics.collectionEnabled"), true);
    const json pending = r.value(2, "notifications.pending");
    // Has to stop the test on a mismatch, because indexing a constant JSON array past its end is
    // undefined.
    ASSERT_EQ(pending.size(), 4u);
    EXPECT_EQ(pending[0].at("id"), 1);
    EXPECT_EQ(pending[0].at("channel"), "channel_id");
    EXPECT_EQ(pending[0].at("title"), "特技赛车");
    EXPECT_EQ(pending[0].at("due"), "2024-01-02T00:00:00");
    EXPECT_EQ(pending[3].at("id"), 4);
    EXPECT_EQ(pending[3].at("due"), "2024-01-08T00:00:00");
    // The remote settings keep the values the scene gave them.
    EXPECT_EQ(r.value(2, "AdManager.Ratelvlnum"), 3);
    EXPECT_EQ(r.value(2, "lvlSelection.garageObj"), true);
}

}  // namespace
