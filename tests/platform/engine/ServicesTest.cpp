// The engine's services: the main-thread dispatcher, the platform clock, seeded randomness, log.
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "engine/ContentError.h"
#include "engine/FieldVisitor.h"
#include "engine/Random.h"
#include "support/EngineFixture.h"

namespace {

using testing_support::EngineFixture;

class Services : public EngineFixture {};

TEST_F(Services, WorkPostedFromAnotherThreadRunsInTheNextFramesInputStep) {
    std::vector<int> seen;
    // The token is taken here, before the thread starts, so the dispatcher already counts a job
    // when waitForIdle is called. Taken inside the worker, it could come too late and the wait
    // might return before anything was posted.
    auto work = std::make_shared<engine::Dispatcher::Work>(engine_.dispatcher());
    std::thread worker([&, work]() mutable {
        engine_.dispatcher().post([&] { seen.push_back(static_cast<int>(engine_.frameCount())); });
        // Released only after the post, so an idle dispatcher means the work is already queued.
        work.reset();
    });
    // The worker holds its own copy. This one must go too, because the job ends only when the last
    // copy does, and the wait below would otherwise be waiting on this very thread.
    work.reset();
    // A headless run waits for every job started before the frame.
    engine_.dispatcher().waitForIdle();
    worker.join();
    // Waiting for idle does not run posted work; it stays queued until a frame takes it.
    EXPECT_TRUE(seen.empty());
    frames(1);
    // One entry shows the work ran once, and its value 1 that it ran inside the first frame, after
    // the count had gone up.
    EXPECT_EQ(seen, std::vector<int>{1});
}

TEST_F(Services, PlatformClockStartsAtTheSetInstantAndAdvancesWithRealTime) {
    engine::EngineSettings s = settings();
    s.clock = engine::PlatformClock::fixed(*engine::PlatformClock::parse("2024-12-31T23:59:30"));
    engine::Engine e(s);
    // 45 * 60 frames of 1/60 s make 45 s, so 23:59:30 passes midnight and the year's end to
    // 00:00:15.
    for (int i = 0; i < 45 * 60; ++i) e.runFrame(1.0 / 60.0);
    EXPECT_EQ(engine::PlatformClock::format(e.clock().now()), "2025-01-01T00:00:15");
}

TEST(PlatformClock, ParsesOnlyWellFormedLocalTimes) {
    // 2024 is a leap year, so 29 February exists. The next line shows that the seconds may be left
    // out.
    EXPECT_TRUE(engine::PlatformClock::parse("2024-02-29T12:30:00"));
    EXPECT_TRUE(engine::PlatformClock::parse("2024-02-29T12:30"));
    // In turn: 29 February in a common year, no time, month 13, hour 24, a zone suffix on what
    // must be a local time, and no date at all.
    for (const char* bad : {"2023-02-29T00:00:00", "2024-01-01", "2024-13-01T00:00:00",
                            "2024-01-01T24:00:00", "2024-01-01T00:00:00Z", "soon"})
        EXPECT_FALSE(engine::PlatformClock::parse(bad)) << bad;
}

TEST(Random, SeedReplaysTheSameHalfOpenRange) {
    engine::Random a(42);
    engine::Random b(42);
    std::vector<int> counts(3, 0);
    for (int i = 0; i < 3000; ++i) {
        const int v = a.range(0, 3);
        ASSERT_EQ(v, b.range(0, 3));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[static_cast<std::size_t>(v)];
    }
    // 3000 draws over three values average 1000 each, and 900 leaves room for chance. The seed is
    // fixed, so the counts do not vary from run to run.
    for (int c : counts) EXPECT_GT(c, 900);
    // An empty range gives its lower bound. The range below holds one value, -2, as its upper
    // bound is left out.
    EXPECT_EQ(a.range(5, 5), 5);
    EXPECT_EQ(a.range(-2, -1), -2);
}

TEST(Random, SequenceIsPinnedSoRunsReplayAcrossBuilds) {
    engine::Random r(1);
    std::vector<int> first;
    for (int i = 0; i < 8; ++i) first.push_back(r.range(0, 100));
    engine::Random again(1);
    // Two generators with one seed would still agree if the algorithm changed; only the literal
    // numbers below catch that.
    for (int v : first) EXPECT_EQ(again.range(0, 100), v);
    // xoshiro256** seeded through splitmix64 with 1, drawn into [0, 100).
    EXPECT_THAT(first, ::testing::ElementsAre(57, 22, 0, 83, 71, 62, 86, 29));
}

TEST_F(Services, LogReachesEverySinkUntilRemoved) {
    std::vector<std::string> second;
    // The line arrives as a view, so the sink copies it into a string of its own.
    const int id = engine_.log().addSink([&](std::string_view l) { second.emplace_back(l); });
    engine::log("hit::Ramp");
    engine_.log().removeSink(id);
    engine::log("after");
    // The fixture's own sink, which fills lines_, stays in place when the other is removed.
    EXPECT_THAT(lines_, ::testing::ElementsAre("hit::Ramp", "after"));
    EXPECT_THAT(second, ::testing::ElementsAre("hit::Ramp"));
}

/// A text file as an asset.
class Note : public engine::Asset {
public:
    std::string text;
};

class NoteHolder : public engine::Component {
public:
    std::shared_ptr<Note> note;
    void reflect(engine::FieldVisitor& v) override { v.field("note", note); }
};

TEST_F(Services, AssetsLoadOnceAndAreSharedByEveryFieldAndCopy) {
    int loads = 0;
    engine_.registry().add<NoteHolder>("NoteHolder");
    engine_.assets().addLoader<Note>([&](const std::filesystem::path& file) {
        ++loads;
        auto note = std::make_shared<Note>();
        // Reads a single word, so a line end after it in the file does not get into the text.
        std::ifstream(file) >> note->text;
        return note;
    });
    engine_.startScene("assets_scene");
    auto* a = engine_.activeScene()->find("A")->getComponent<NoteHolder>();
    auto* b = engine_.activeScene()->find("B")->getComponent<NoteHolder>();
    ASSERT_TRUE(a->note);
    EXPECT_EQ(a->note->text, "hello");
    // The loader sets only the text, so the path was filled in by the store, in the form the scene
    // asked for.
    EXPECT_EQ(a->note->path(), "assets/note.txt");
    EXPECT_EQ(a->note, b->note);
    EXPECT_EQ(engine_.instantiate(a->object()).getComponent<NoteHolder>()->note, a->note);
    EXPECT_EQ(loads, 1);
    // Caught by hand, not with EXPECT_THROW, because the message must name both the field and the
    // file.
    try {
        engine_.startScene("assets_missing");
        FAIL() << "a missing asset must fail the load";
    } catch (const engine::ContentError& e) {
        EXPECT_THAT(e.what(), ::testing::HasSubstr("field 'note'"));
        EXPECT_THAT(e.what(), ::testing::HasSubstr("none.txt"));
    }
}

/// The same file read as an asset of another kind.
class Memo : public Note {};

TEST(EngineAssets, UnchangingAssetsOnAShelfAreReadOnceForEveryEngineHandedIt) {
    int noteLoads = 0;
    int memoLoads = 0;
    const auto shelf = std::make_shared<engine::AssetShelf>();
    // Holding every result keeps the first memo alive, so the second cannot be given the same
    // address and the pointer comparison at the end means something.
    std::vector<std::shared_ptr<Note>> notes;
    std::vector<std::shared_ptr<Memo>> memos;
    for (int i = 0; i < 2; ++i) {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_TEST_CONTENT_DIR;
        s.assetShelf = shelf;
        engine::Engine e(s);
        e.assets().addLoader<Note>(
            [&](const std::filesystem::path&) {
                ++noteLoads;
                return std::make_shared<Note>();
            },
            engine::AssetStore::Kind::Unchanging);
        e.assets().addLoader<Memo>([&](const std::filesystem::path&) {
            ++memoLoads;
            return std::make_shared<Memo>();
        });
        notes.push_back(e.assets().load<Note>("assets/note.txt"));
        memos.push_back(e.assets().load<Memo>("assets/note.txt"));
        EXPECT_EQ(notes.back()->path(), "assets/note.txt");
        // What is not on the shelf fails as before.
        EXPECT_THROW(e.assets().load<Note>("assets/none.txt"), engine::AssetError);
    }
    // The loader ignores its path and would have succeeded for none.txt too, so a count of 1 also
    // shows that the missing file was refused before any loader ran.
    EXPECT_EQ(noteLoads, 1);
    EXPECT_EQ(notes[0], notes[1]);
    // A kind that may change is read by each engine for itself.
    EXPECT_EQ(memoLoads, 2);
    EXPECT_NE(memos[0], memos[1]);
}

/// Counts frames and outlives every component.
class Counting : public engine::EngineService, public engine::EngineSystem {
public:
    explicit Counting(engine::Engine&) {}
    int frames = 0;
    void render() override { ++frames; }
};

class UsesServiceOnDestroy : public engine::Component {
public:
    void onDestroy() override { ++engine().service<Counting>().frames; }
};

TEST(EngineServices, MadeOnceTakeTheirTurnAndOutliveComponents) {
    engine::EngineSettings s;
    s.contentDir = STUNTCAR_TEST_CONTENT_DIR;
    engine::Engine e(s);
    Counting& counting = e.service<Counting>();
    EXPECT_EQ(&counting, &e.service<Counting>());
    e.runFrame(0.1);
    e.runFrame(0.1);
    EXPECT_EQ(counting.frames, 2);
    // Nothing destroys this object here. It goes when the engine does at the end of the test, and
    // its onDestroy then still has to reach the service.
    e.createObject("user").addComponent<UsesServiceOnDestroy>();
    EXPECT_EQ(e.findService<Counting>(), &counting);
}

}  // namespace
