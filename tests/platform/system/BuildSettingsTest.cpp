// The build's settings: the shipped file, and clear failures for missing or bad ones.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/ContentError.h"
#include "engine/Engine.h"
#include "system/BuildSettings.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

TEST(BuildSettings, ShippedFileHoldsTheBuildsValues) {
    engine::EngineSettings s;
    // STUNTCAR_CONTENT_DIR comes from the build, so this test reads the real content folder, while
    // the tests below point contentDir at a temporary one.
    s.contentDir = STUNTCAR_CONTENT_DIR;
    engine::Engine engine(s);
    const auto& settings = engine.service<sys::Build>().settings();
    EXPECT_EQ(settings.packageIdentifier, "com.stuntcar.game");
    EXPECT_THAT(settings.testDeviceId, ::testing::MatchesRegex("[0-9A-Fa-f]{32}"));
    EXPECT_FALSE(settings.publisherId.empty());
    EXPECT_EQ(settings.publisherId.find(' '), std::string::npos);  // already URL-encoded
    EXPECT_FALSE(settings.storeHost.empty());
    // A build calls home only when it is given a real feed address.
    EXPECT_EQ(settings.feedUrl, "");
}

// Gives each test a new, empty directory to use as the content folder. GoogleTest builds a fresh
// fixture per test, so a settings file written by one test cannot be found by another.
class BadBuildSettings : public ::testing::Test {
protected:
    BadBuildSettings() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // real path can be read from pattern only after the call.
        std::string pattern = ::testing::TempDir() + "build-settings-XXXXXX";
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir_ = pattern;
    }
    ~BadBuildSettings() override {
        // With an error_code, remove_all reports trouble there instead of throwing; an exception
        // leaving a destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }

    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // engine then reads the complete text. An existing file is overwritten.
    void write(const std::string& text) { std::ofstream(dir_ / sys::Build::kFileName) << text; }

    /// The message of the failure on first use.
    std::string failure() {
        // A new engine per call makes the service read the file again; one kept between cases
        // would still hold earlier settings. The fallback text "no failure" contains none of the
        // expected messages, so a file accepted by mistake fails the case.
        engine::EngineSettings s;
        s.contentDir = dir_;
        engine::Engine engine(s);
        try {
            engine.service<sys::Build>().settings();
        } catch (const engine::ContentError& e) {
            return e.what();
        }
        return "no failure";
    }

    fs::path dir_;
};

TEST_F(BadBuildSettings, EachFaultNamesTheFileAndWhatIsWrong) {
    // Holds the five members without the outer braces, so that a case can add one more. "{" + good
    // + ", \"feedUrl\": 7}" names feedUrl twice, and the row expects the later value, 7, to be the
    // one that counts.
    const std::string good =
        R"("packageIdentifier": "com.x.y", "testDeviceId": "0123456789abcdef0123456789ABCDEF",)"
        R"( "publisherId": "A%20B", "storeHost": "apps.example.com",)"
        R"( "feedUrl": "https://feed.example.com/Apps.xml")";
    struct Case {
        const char* what;
        std::string text;  // empty: no file at all
        const char* message;
    };
    // The missing-key row lacks feedUrl as well as storeHost, but the message has to name
    // storeHost.
    const Case cases[] = {
        {"missing file", "", "cannot be read"},
        {"malformed json", "{\"packageIdentifier\": ", "must be a JSON object"},
        {"not an object", "[1, 2]", "must be a JSON object"},
        {"missing key",
         R"({"packageIdentifier": "a", "testDeviceId": "0123456789abcdef0123456789abcdef", "publisherId": "p"})",
         "\"storeHost\""},
        {"number for the feed address", "{" + good + R"(, "feedUrl": 7})", "\"feedUrl\""},
        {"number for text", "{" + good + R"(, "packageIdentifier": 7})", "\"packageIdentifier\""},
        {"empty value", "{" + good + R"(, "publisherId": ""})", "\"publisherId\""},
        {"short device id", "{" + good + R"(, "testDeviceId": "0123abcd"})", "32 hexadecimal"},
        {"non-hex device id",
         "{" + good + R"(, "testDeviceId": "0123456789abcdef0123456789abcdeg"})", "32 hexadecimal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's file, which the "missing file" row depends on. Removing a file
        // that does not exist just returns false, so the first pass is fine too.
        fs::remove(dir_ / sys::Build::kFileName);
        if (!c.text.empty()) write(c.text);
        const auto message = failure();
        EXPECT_THAT(message, HasSubstr(sys::Build::kFileName));
        EXPECT_THAT(message, HasSubstr(c.message));
    }
}

TEST_F(BadBuildSettings, GoodFileIsReadOnce) {
    write(R"({"packageIdentifier": "com.x.y", "testDeviceId": "0123456789abcdef0123456789ABCDEF",
              "publisherId": "A%20B", "storeHost": "apps.example.com",
              "feedUrl": "https://feed.example.com/Apps.xml"})");
    engine::EngineSettings s;
    s.contentDir = dir_;
    engine::Engine engine(s);
    auto& build = engine.service<sys::Build>();
    EXPECT_EQ(build.settings().storeHost, "apps.example.com");
    fs::remove(dir_ / sys::Build::kFileName);  // later reads keep what was read first
    EXPECT_EQ(build.settings().packageIdentifier, "com.x.y");
    // The override comes after the file has been read and shows in the next settings() call,
    // although the file is gone by then.
    build.overrideFeedUrl("http://127.0.0.1:9/Apps.xml");
    EXPECT_EQ(build.settings().feedUrl, "http://127.0.0.1:9/Apps.xml");
}

}  // namespace
