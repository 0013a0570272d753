// The key-value store: type rules, persistence, the in-memory fallback, damaged and foreign
// files, a busy file, a full disk, read-only files, hostile keys and values, and writes that
// survive a killed process.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "FaultyDiskVfs.h"
#include "store/Checkpointer.h"
#include "store/Database.h"
#include "store/KeyValueStore.h"
#include "support/EngineFixture.h"
#include "support/TemporaryDirectory.h"

namespace {

namespace fs = std::filesystem;
using store::KeyValueStore;
using ::testing::HasSubstr;

using testing_support::TemporaryDirectory;

// Joins a directory on disk with an engine. Tests read the log from lines_, where an exact count
// also shows that nothing else was reported.
class Store : public TemporaryDirectory, public testing_support::EngineFixture {
protected:
    /// A second store over `dir`, as the next start of the game would open it.
    std::unique_ptr<KeyValueStore> reopen(const fs::path& dir) {
        // Separate from the engine's own store service, so both can have the same directory open
        // at once. The caller owns the result, and destroying it plays the part of the game's
        // exit.
        auto s = std::make_unique<KeyValueStore>(engine_);
        s->open(dir);
        return s;
    }
};

// The whole file, read in binary so that comparisons are exact. A file that cannot be opened gives
// an empty string.
std::string bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeBytes(const fs::path& file, const std::string& content) {
    // Replaces what the file held. The temporary stream closes at the end of the statement, so the
    // content is written out before the function returns.
    std::ofstream(file, std::ios::binary) << content;
}

/// Deterministic noise: never a database header.
std::string garbage(std::size_t size, unsigned seed) {
    std::string out(size, '\0');
    for (char& c : out) {
        // Unsigned arithmetic wraps, so a seed gives the same bytes on each run. The top byte is
        // used because the low bits of such a generator repeat quickly. Seed 1 becomes 1103527590,
        // whose top byte is 65.
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 24);
    }
    return out;
}

/// The files a damaged store was moved to (their journals aside).
std::vector<fs::path> setAside(const fs::path& dir) {
    // regex_match needs the whole name to fit: eight digits, six digits and an optional counter. A
    // journal beside the file ends in "-wal" and so does not count.
    static const std::regex name(R"(prefs\.sqlite\.damaged-\d{8}-\d{6}(-\d+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    return found;
}

TEST_F(Store, ReadsFollowTheTypeOfTheLastWriteInMemoryOnFileAndAfterReopen) {
    using Write = std::function<void(KeyValueStore&)>;
    struct Case {
        const char* what;
        Write write;
        const char* key;
        // No case writes 7 or "d", so reading one of them back shows that the default was used.
        int asInt;             // read with default 7
        std::string asString;  // read with default "d"
        bool has;
    };
    const std::vector<Case> cases = {
        {"a missing key reads the defaults", [](KeyValueStore&) {}, "k", 7, "d", false},
        {"an int", [](KeyValueStore& s) { s.setInt("k", 5); }, "k", 5, "d", true},
        {"a string that looks like a number is no int",
         [](KeyValueStore& s) { s.setString("k", "5"); }, "k", 7, "5", true},
        {"an int over a string makes it an int",
         [](KeyValueStore& s) {
             s.setString("k", "x");
             s.setInt("k", 3);
         },
         "k", 3, "d", true},
        {"a string over an int makes it a string",
         [](KeyValueStore& s) {
             s.setInt("k", 3);
             s.setString("k", "y");
         },
         "k", 7, "y", true},
        {"the empty string is a value", [](KeyValueStore& s) { s.setString("k", ""); }, "k", 7, "",
         true},
        {"smallest int", [](KeyValueStore& s) { s.setInt("k", INT_MIN); }, "k", INT_MIN, "d", true},
        {"largest int", [](KeyValueStore& s) { s.setInt("k", INT_MAX); }, "k", INT_MAX, "d", true},
        {"names are case-sensitive", [](KeyValueStore& s) { s.setInt("Level", 1); }, "level", 7,
         "d", false},
        {"names are exact", [](KeyValueStore& s) { s.setInt("level", 1); }, "level ", 7, "d",
         false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto expect = [&](const KeyValueStore& s) {
            EXPECT_EQ(s.getInt(c.key, 7), c.asInt);
            EXPECT_EQ(s.getString(c.key, "d"), c.asString);
            EXPECT_EQ(s.hasKey(c.key), c.has);
        };
        // Never opened, so this one runs purely in memory. The same write and the same checks then
        // run on a file, and the checks once more after reopening it.
        KeyValueStore memory(engine_);
        c.write(memory);
        expect(memory);

        // A new directory for each case, or the key "k" of one case would show up in the next.
        const fs::path dir = dir_ / std::to_string(++n);
        {
            auto onFile = reopen(dir);
            c.write(*onFile);
            expect(*onFile);
        }
        // The store that wrote is closed by now, so these values can only come from the file.
        expect(*reopen(dir));
    }
    KeyValueStore empty(engine_);
    EXPECT_EQ(empty.getInt("none"), 0);
    EXPECT_EQ(empty.getString("none"), "");
    EXPECT_THAT(lines_, ::testing::IsEmpty());
}

TEST_F(Store, EveryWriteIsCommittedWhenItReturnsAndAllIsSortedByKeyBytes) {
    auto& s = engine_.service<KeyValueStore>();
    // Neither level exists yet, so open has to create both.
    const fs::path dir = dir_ / "nested" / "data";
    s.open(dir);
    EXPECT_EQ(s.file(), dir / "prefs.sqlite");
    s.setInt("b", 2);
    s.setString("é", "accent");
    s.setString("a", "x");
    s.setInt("ab", 4);
    s.setInt("B", 1);
    // Differs from the order of writing. The first bytes are 0x42 for B, 0x61 for a, 0x62 for b
    // and 0xC3 for é, and "a" comes before "ab" because it is a prefix of it.
    const std::vector<std::pair<std::string, KeyValueStore::Value>> sorted = {
        {"B", 1}, {"a", "x"}, {"ab", 4}, {"b", 2}, {"é", "accent"}};
    EXPECT_EQ(s.all(), sorted);
    EXPECT_TRUE(fs::exists(dir / "prefs.sqlite-wal"));
    // A second connection sees every value while the first is still open: nothing waits in an
    // open transaction.
    EXPECT_EQ(reopen(dir)->all(), sorted);
    EXPECT_THAT(lines_, ::testing::IsEmpty());
}

TEST_F(Store, WorksInMemoryUntilOpenedAndWhenTheDirectoryCannotBeUsed) {
    auto& s = engine_.service<KeyValueStore>();
    s.setInt("before", 1);
    EXPECT_EQ(s.getInt("before"), 1);
    EXPECT_TRUE(s.file().empty());

    writeBytes(dir_ / "plain", "a file, not a directory");
    // A path below a plain file can never become a directory, whatever rights the user has.
    const fs::path unusable = dir_ / "plain" / "data";
    s.open(unusable);
    EXPECT_TRUE(s.file().empty());
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], HasSubstr("store: cannot use " + unusable.string()));
    EXPECT_EQ(s.getInt("before"), 1);
    s.setString("after", "y");
    EXPECT_EQ(s.getString("after"), "y");

    // Once a file is in use the store holds what the file holds.
    s.open(dir_);
    EXPECT_EQ(s.file(), dir_ / "prefs.sqlite");
    EXPECT_TRUE(s.all().empty());
}

/// Writes a real database of 19 pages with the store, then cuts it to `keep(size)` bytes.
void truncatedDatabase(engine::Engine& engine, const fs::path& file,
                       std::uintmax_t (*keep)(std::uintmax_t size)) {
    {
        // The scope closes the store before the cut. Closing the last connection moves the journal
        // into the database file, so the size taken afterwards covers all the pages.
        KeyValueStore s(engine);
        s.open(file.parent_path());
        for (int i = 0; i < 300; ++i) s.setString("key" + std::to_string(i), std::string(200, 'v'));
    }
    fs::resize_file(file, keep(fs::file_size(file)));
}

TEST_F(Store, ADamagedFileIsKeptAsideExactlyAsFoundAndAFreshStoreStarts) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& file)> make;
    };
    const std::vector<Case> cases = {
        {"garbage bytes, with a journal beside them",
         [&](const fs::path& file) {
             writeBytes(file, garbage(8192, 1));
             writeBytes(fs::path(file.string() + "-wal"), garbage(1000, 9));
         }},
        {"a real database cut in half",
         [&](const fs::path& file) {
             truncatedDatabase(engine_, file, [](std::uintmax_t size) { return size / 2; });
         }},
        {"a real database whose last page is cut short",
         [&](const fs::path& file) {
             // Cuts inside a page. With pages of 4096 bytes, 19 pages are 77824 bytes, and 76824
             // bytes remain: 18 whole pages and 3096 bytes of the last.
             truncatedDatabase(engine_, file, [](std::uintmax_t size) { return size - 1000; });
         }},
        {"a database of another layout",
         [](const fs::path& file) {
             // A sound SQLite file whose kv table has no value column, so the layout is wrong and
             // not the bytes.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE kv (key TEXT); INSERT INTO kv VALUES ('x')", nullptr,
                          nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = dir_ / std::to_string(++n);
        fs::create_directories(dir);
        const fs::path file = dir / "prefs.sqlite";
        c.make(file);
        // Both files are read before the store sees them, for the byte-by-byte comparison below.
        // The optional tells a case without a journal from one whose journal is empty.
        const std::string bad = bytes(file);
        const fs::path journal = file.string() + "-wal";
        const std::optional<std::string> badJournal =
            fs::exists(journal) ? std::optional(bytes(journal)) : std::nullopt;
        // Drops the lines of earlier cases, and any logged while this case's file was being made.
        lines_.clear();

        auto s = reopen(dir);
        EXPECT_TRUE(s->all().empty());
        EXPECT_EQ(s->file(), file);
        const auto aside = setAside(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(bytes(aside[0]), bad);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_THAT(lines_[0], HasSubstr("moved it to " + aside[0].string()));
        if (badJournal) {
            EXPECT_EQ(bytes(aside[0].string() + "-wal"), *badJournal);
        }

        // The store that replaced the damaged one must itself be sound: its value survives a
        // reopen, which sets nothing aside and adds no second log line.
        s->setInt("fresh", 1);
        s.reset();
        EXPECT_EQ(reopen(dir)->getInt("fresh"), 1);
        EXPECT_EQ(lines_.size(), 1u);
    }
}

TEST_F(Store, DamageAgainNeverReplacesAFileSetAsideBefore) {
    const fs::path file = dir_ / "prefs.sqlite";
    writeBytes(file, garbage(4096, 1));
    // Opening moves the garbage aside and starts a new database, and reset closes it. The next
    // line then overwrites that new database with different garbage.
    reopen(dir_).reset();
    writeBytes(file, garbage(4096, 2));
    reopen(dir_).reset();
    const auto aside = setAside(dir_);
    ASSERT_EQ(aside.size(), 2u);
    // A directory listing has no fixed order, so the two files may come either way round.
    // Different seeds make it visible if one had overwritten the other.
    EXPECT_THAT((std::vector<std::string>{bytes(aside[0]), bytes(aside[1])}),
                ::testing::UnorderedElementsAre(garbage(4096, 1), garbage(4096, 2)));
}

TEST_F(Store, WritesRefusedByTheFileAreKeptAndWrittenOnceItWorksAgain) {
    auto& s = engine_.service<KeyValueStore>();
    s.open(dir_);
    // Another process holds the write lock past the store's wait for it.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "prefs.sqlite").c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, without having to change anything.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.setInt("refused", 1);
    s.setString("refused too", "x");
    EXPECT_EQ(s.getInt("refused"), 1);
    // Two writes were refused, but only the first is logged.
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], HasSubstr("values stay in memory until it works again"));

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No frames run in this test, so it is this ordinary write that takes the two refused values
    // to the file with it.
    s.setInt("accepted", 2);
    const auto again = reopen(dir_);
    EXPECT_EQ(again->getInt("refused"), 1);
    EXPECT_EQ(again->getString("refused too"), "x");
    EXPECT_EQ(again->getInt("accepted"), 2);
    EXPECT_EQ(lines_.size(), 1u);
}

/// A second connection holding the write lock of `file`, as another process would; closing it
/// lets go.
using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
Connection holdWriteLock(const fs::path& file) {
    sqlite3* db = nullptr;
    // EXPECT and not ASSERT, since ASSERT can only be used in a function that returns void.
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // The transaction is left open on purpose: sqlite3_close rolls it back, and that frees the
    // lock.
    return {db, sqlite3_close};
}

/// The file's `PRAGMA application_id`.
int applicationId(const fs::path& file) {
    sqlite3* db = nullptr;
    // Opened read-only, so that looking at the file can neither create nor change it.
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr);
    const int id = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    // Must come before the close: sqlite3_close refuses while a statement is still open and would
    // leave the connection behind.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return id;
}

TEST_F(Store, AWriteRefusedByABusyFileIsTriedAgainOnTheEngineClockWithoutAnotherWrite) {
    auto& s = engine_.service<KeyValueStore>();
    s.open(dir_);
    // The engine clock is stepped in frames, 60 to the second here. A retry time of 5 seconds
    // would give 300 frames.
    const int framesPerRetry = static_cast<int>(KeyValueStore::kRetrySeconds * 60.0);
    auto lock = holdWriteLock(dir_ / "prefs.sqlite");
    s.setInt("coins", 5);
    // Ends exactly on a retry, so the next one is due a full period later. One frame before that
    // the file must still lack the value, and the frame after brings it.
    frames(2 * framesPerRetry);  // tries while the lock is held fail quietly
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_THAT(lines_[0], HasSubstr("values stay in memory until it works again"));

    lock.reset();
    frames(framesPerRetry - 1);
    // The -1 default stands for a missing key. The value is read through a second store, because
    // the first would answer from memory.
    EXPECT_EQ(reopen(dir_)->getInt("coins", -1), -1);
    frames(1);
    EXPECT_EQ(reopen(dir_)->getInt("coins", -1), 5);
    EXPECT_EQ(lines_.size(), 1u);
}

TEST_F(Store, AtExitRefusedWritesAreTriedOnceMoreAndEachOneStillRefusedIsLoggedByKey) {
    const fs::path file = dir_ / "prefs.sqlite";
    {
        auto s = reopen(dir_);
        auto lock = holdWriteLock(file);
        s->setInt("coins", 5);
        // No frame runs and no other write follows, so only the store's destruction is left to
        // write the value.
        lock.reset();
        s.reset();  // exit once the other process let go
    }
    EXPECT_EQ(reopen(dir_)->getInt("coins", -1), 5);
    ASSERT_EQ(lines_.size(), 1u);

    lines_.clear();
    {
        auto s = reopen(dir_);
        auto lock = holdWriteLock(file);
        s->setInt("level", 3);
        s->setString("car", "x");
        // Has to be explicit. lock is declared after s and would be destroyed first at the end of
        // the scope, so the file would be free again when the store exits.
        s.reset();  // exit while it still holds the file
    }
    // One line for the first refusal, then one for each lost key. They come sorted by key, car
    // before level, although level was written first.
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_THAT(lines_[1], HasSubstr("store: not written to " + file.string()));
    EXPECT_THAT(lines_[1], ::testing::EndsWith("): car"));
    EXPECT_THAT(lines_[2], ::testing::EndsWith("): level"));
}

TEST_F(Store, OnAFullOrReadOnlyDiskTheSavedValuesAreReadNewOnesStayInMemoryAndTheLostOnesAreLogged) {
    // A read-only medium rather than file modes, which do not hold back root.
    struct Case {
        const char* problem;  // as the log names it
        // A pointer to the setter, so that the same steps run for both kinds of refusal.
        void (store_testing::FaultyDiskVfs::*refuse)(bool);
    };
    int n = 0;
    for (const Case c : {Case{"disk full", &store_testing::FaultyDiskVfs::setFull},
                         Case{"read-only", &store_testing::FaultyDiskVfs::setReadOnly}}) {
        SCOPED_TRACE(c.problem);
        // Declared before the stores so that it outlives their connections, and made anew for each
        // case so that both switches start off.
        store_testing::FaultyDiskVfs disk;
        const fs::path dir = dir_ / std::to_string(++n);
        const fs::path file = dir / "prefs.sqlite";
        {
            auto s = reopen(dir);
            s->setInt("level", 12);
            s->setString("car", "3");
        }
        // Taken after the store has closed, when the journal has been moved into the file, so
        // these bytes hold both saved values.
        const std::string saved = bytes(file);
        (disk.*c.refuse)(true);
        lines_.clear();
        {
            auto s = reopen(dir);
            EXPECT_EQ(s->getInt("level"), 12);
            EXPECT_EQ(s->getString("car"), "3");
            // The values came from the file, but an empty path shows that the store is not keeping
            // new ones there.
            EXPECT_TRUE(s->file().empty());
            ASSERT_EQ(lines_.size(), 1u);
            EXPECT_THAT(lines_[0], ::testing::StartsWith(std::string("store: ") + c.problem +
                                                         ": " + file.string()));
            s->setInt("level", 13);
            EXPECT_EQ(s->getInt("level"), 13);
        }
        // Destroying the store adds the second line. It names only level, the key changed since
        // loading, and not car, which is still on the disk.
        ASSERT_EQ(lines_.size(), 2u);
        EXPECT_EQ(lines_[1],
                  "store: not written to " + file.string() + " (" + c.problem + "): level");
        EXPECT_EQ(bytes(file), saved);
        (disk.*c.refuse)(false);
        // The 13 was held only in memory, so once the disk works again the file still gives 12.
        EXPECT_EQ(reopen(dir)->getInt("level"), 12);
    }
}

TEST_F(Store, OnlyFilesMarkedAsOursOrHoldingJustOurTablesAreUsedOthersAreSetAsideUntouched) {
    struct Case {
        const char* what;
        const char* sql;
        bool ours;
    };
    const char* kv =
        "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;"
        "INSERT INTO kv VALUES ('level', 7);";
    const std::string mark =
        "PRAGMA application_id=" + std::to_string(store::Database::kApplicationId) + ";";
    const std::string unmarkedWithNotifications =
        std::string(kv) +
        "CREATE TABLE notification_channels (id TEXT PRIMARY KEY NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE scheduled_notifications (id INTEGER PRIMARY KEY NOT NULL);";
    const std::string foreignId = "PRAGMA application_id=1234;" + std::string(kv);
    const std::string besideOurs = std::string(kv) + "CREATE TABLE bookmarks (url TEXT);";
    const std::string markedBesideOther = mark + besideOurs;
    // The cases keep pointers into the strings above, so those strings must stay alive and
    // unchanged while the loop runs.
    const std::vector<Case> cases = {
        {"ours from before the mark", kv, true},
        {"ours from before the mark, with the notifications' tables",
         unmarkedWithNotifications.c_str(), true},
        {"marked as ours, whatever else it holds", markedBesideOther.c_str(), true},
        {"another program's tables",
         "CREATE TABLE bookmarks (url TEXT);"
         "INSERT INTO bookmarks VALUES ('x');",
         false},
        {"our table beside another program's", besideOurs.c_str(), false},
        {"our layout under another program's id", foreignId.c_str(), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = dir_ / std::to_string(++n);
        fs::create_directories(dir);
        const fs::path file = dir / "prefs.sqlite";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        // Read after the connection is closed, so that this is the finished file as the store will
        // find it.
        const std::string found = bytes(file);
        lines_.clear();

        auto s = reopen(dir);
        EXPECT_EQ(s->file(), file);
        // Holds for each case: a file without the mark gets it when it is taken over, and a store
        // started afresh has it too.
        EXPECT_EQ(applicationId(file), store::Database::kApplicationId);
        if (c.ours) {
            EXPECT_EQ(s->getInt("level"), 7);
            EXPECT_TRUE(setAside(dir).empty());
            EXPECT_THAT(lines_, ::testing::IsEmpty());
            // What follows applies only to files of other programs, which must have been moved
            // aside with their bytes unchanged.
            continue;
        }
        EXPECT_FALSE(s->hasKey("level"));
        const auto aside = setAside(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(bytes(aside[0]), found);
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_THAT(lines_[0], HasSubstr("belongs to another program"));
        EXPECT_THAT(lines_[0], HasSubstr("moved it to " + aside[0].string()));
    }
}

TEST_F(Store, TheBackgroundCheckpointCopiesTheJournalIntoTheDatabaseFile) {
    // A writer that never checkpoints by itself, like the store's main connection.
    const fs::path file = dir_ / "prefs.sqlite";
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
    // Zero turns off SQLite's automatic checkpoints, so while this connection is open its pages
    // stay in the journal until someone else moves them.
    sqlite3_wal_autocheckpoint(writer, 0);
    ASSERT_EQ(sqlite3_exec(writer,
                           "PRAGMA journal_mode=WAL; CREATE TABLE t (v);"
                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < 200) INSERT INTO t SELECT randomblob(1000) FROM n",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto before = fs::file_size(file);
    {
        const auto checkpointer = store::Checkpointer::start(file);
        ASSERT_TRUE(checkpointer);
        checkpointer->noteWrite();
    }  // a pending checkpoint runs before the thread stops
    // The writer is still open, so the growth cannot come from the checkpoint SQLite makes when
    // the last connection closes.
    EXPECT_GT(fs::file_size(file), before + 200 * 1000);
    sqlite3_close(writer);
}

TEST_F(Store, HostileKeysAndValuesRoundTripAsPlainText) {
    const std::vector<std::string> texts = {
        "'",
        "\"",
        "''",
        "'; DROP TABLE kv; --",
        "x'); DELETE FROM kv; --",
        "?1 :key @value $x",
        "%_\\*",
        "关卡 12 加载 🚗",
        "",
        "  spaces around  ",
        "line\nbreak\ttab",
        std::string(100000, 'z'),
    };
    {
        auto s = reopen(dir_);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // The added mark makes each value differ from its key, so a mix-up of the two would
            // show.
            s->setString(texts[i], texts[i] + "!");
            // The prefix makes a second key out of the same text, so it does not overwrite the
            // string. Twelve texts give 24 entries, the total checked below.
            s->setInt("int:" + texts[i], static_cast<int>(i));
        }
    }
    auto s = reopen(dir_);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Shortened to keep the text of 100000 characters out of a failure message.
        SCOPED_TRACE(texts[i].substr(0, 40));
        EXPECT_EQ(s->getString(texts[i]), texts[i] + "!");
        EXPECT_EQ(s->getInt("int:" + texts[i], -1), static_cast<int>(i));
    }
    EXPECT_EQ(s->all().size(), 2 * texts.size());
    EXPECT_THAT(lines_, ::testing::IsEmpty());
}

TEST_F(Store, EveryWriteThatReturnedSurvivesAKilledProcess) {
    // Killed after this many reports, while it keeps writing: past many background checkpoints.
    constexpr std::size_t kKillAfter = 1000;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string dir = dir_.string();
    const char* writer = STORE_WRITER;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The writer's standard output becomes the pipe. Both original descriptors are then
        // closed, so that its output is the only write end it keeps.
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(writer, writer, dir.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit leaves at once, without running the test program's
        // own exit handlers in the child.
        _exit(127);
    }
    // The parent must give up its write end, or read would never report the end of the pipe and
    // the loop below would not finish.
    close(fds[1]);

    std::vector<int> reported;
    std::string pending;
    bool killed = false;
    char buffer[4096];
    for (ssize_t got; (got = read(fds[0], buffer, sizeof buffer)) > 0;) {
        pending.append(buffer, static_cast<std::size_t>(got));
        // A read can end in the middle of a number. From "12\n1" this takes 12 and keeps "1" until
        // the rest arrives.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            reported.push_back(std::stoi(pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
        // The signal is sent once, but reading goes on until the pipe is empty, so reports written
        // before the kill are still counted.
        if (!killed && reported.size() >= kKillAfter) killed = kill(child, SIGKILL) == 0;
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(killed) << "the writer stopped after " << reported.size() << " reports";
    // Makes sure the writer died from the signal and did not leave by itself.
    ASSERT_TRUE(WIFSIGNALED(status));

    auto s = reopen(dir_);
    for (std::size_t i = 0; i < reported.size(); ++i) {
        const std::string n = std::to_string(i);
        // The reports must count up from 0 without a gap, and each number must have both its int
        // and its string in the file.
        ASSERT_EQ(reported[i], static_cast<int>(i));
        ASSERT_EQ(s->getInt("n" + n, -1), static_cast<int>(i));
        ASSERT_EQ(s->getString("s" + n), "v" + n);
    }
    // The last report may have been lost in the pipe, never a returned write.
    EXPECT_GE(s->getInt("last", -1), reported.back());
    // The writer may die between a write and its report. If the last report was 1040, the file may
    // hold 1040 or 1041, but nothing else.
    EXPECT_LE(s->getInt("last", -1), reported.back() + 1);
    EXPECT_THAT(lines_, ::testing::IsEmpty());
}

/// Sets or unsets an environment variable for a scope.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied, because the text getenv points to
    // may change with setenv. The name is kept only as a pointer and must outlive the object, as a
    // literal does.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        // An empty optional means that the variable was not set before, which is not the same as
        // set to an empty string.
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, IsUnderXdgDataHomeWhenAbsoluteElseUnderTheHomeDirectory) {
    struct Case {
        const char* xdg;  // null: unset
        const char* expected;
    };
    const ScopedEnv home("HOME", "/home/player");
    // Only an absolute XDG_DATA_HOME is used. Unset, empty and relative values all lead to
    // .local/share under HOME.
    for (const Case c : {Case{"/data/xdg", "/data/xdg/stuntcar"},
                         Case{nullptr, "/home/player/.local/share/stuntcar"},
                         Case{"", "/home/player/.local/share/stuntcar"},
                         Case{"relative/dir", "/home/player/.local/share/stuntcar"}}) {
        // Restored at the end of each round, so that no case sees the value of the one before.
        const ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(KeyValueStore::defaultDataDir(), fs::path(c.expected))
            << (c.xdg ? c.xdg : "unset");
    }
}

}  // namespace
