// Opening links: which schemes each caller may open, how the scheme is read, and what the
// listeners and the log are told.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "system/UrlOpener.h"

namespace {

using sys::UrlOpener;
using sys::UrlSource;
using ::testing::ElementsAre;
using ::testing::Pair;

// Records in told_ what the opener reports for each link, in order. The engine belongs to the base
// class, so it exists before opener_ is bound to its service, and told_ starts empty in each test.
class Urls : public testing_support::EngineFixture {
protected:
    Urls() {
        // The listener captures this and runs later, inside open(). Both members are already
        // initialised when the constructor body registers it.
        opener_.addListener(
            [this](const std::string& url, bool opened) { told_.emplace_back(url, opened); });
    }

    UrlOpener& opener_ = engine_.service<UrlOpener>();
    std::vector<std::pair<std::string, bool>> told_;
};

// What open() should return for one link, once for each of the two sources.
struct SchemeCase {
    const char* url;
    bool storeLinks;
    bool remoteFeed;
};

TEST_F(Urls, EachSourceOpensOnlyItsOwnSchemes) {
    // The two sources differ only in the plain http rows: StoreLinks refuses them and RemoteFeed
    // accepts them, in either letter case. The other rows expect the same answer from both, so a
    // rule applied to the wrong source shows up in the http rows.
    const SchemeCase cases[] = {
        {"https://apps.example.com/x", true, true},
        {"market://details?id=com.stuntcar.game", true, true},
        {"http://promo.example.com/", false, true},  // plain http only from the feed
        {"HTTPS://apps.example.com/", true, true},   // schemes are case-insensitive
        {"MaRkEt://details?id=a", true, true},
        {"Http://promo.example.com/", false, true},
        {"file:///etc/passwd", false, false},
        {"javascript:alert(1)", false, false},
        {"intent://scan/#Intent;scheme=zxing;end", false, false},
        {"data:text/html,hi", false, false},
        {"httpsx://apps.example.com/", false, false},  // a longer scheme is another scheme
        {"apps.example.com/details", false, false},    // no scheme at all
        {"", false, false},
        {"://apps.example.com", false, false},                // empty scheme
        {"1https://apps.example.com", false, false},          // scheme must start with a letter
        {" https://apps.example.com", false, false},          // leading space is not a scheme
        {"ht tps://apps.example.com", false, false},          // space inside the scheme
        {"https:", false, false},                             // nothing after the scheme
        {"https://a.example.com/\nfile:///x", false, false},  // control character inside
        {"https://a.example.com/ x", false, false},           // space inside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(opener_.open(c.url, UrlSource::StoreLinks), c.storeLinks);
        EXPECT_EQ(opener_.open(c.url, UrlSource::RemoteFeed), c.remoteFeed);
    }
}

TEST_F(Urls, SchemeIsReadAsLowerCaseOrNone) {
    // After its first letter a scheme may also hold digits, '+', '-' and '.', as "web+app.v-2"
    // shows. A first character that is not a letter gives nullopt, not a shortened scheme.
    EXPECT_EQ(UrlOpener::schemeOf("HTTPS://x"), "https");
    EXPECT_EQ(UrlOpener::schemeOf("web+app.v-2:rest"), "web+app.v-2");
    EXPECT_EQ(UrlOpener::schemeOf("no-colon"), std::nullopt);
    EXPECT_EQ(UrlOpener::schemeOf("a/b:c"), std::nullopt);  // ':' after a path is no scheme
    EXPECT_EQ(UrlOpener::schemeOf("-x:y"), std::nullopt);
}

TEST_F(Urls, RefusalIsLoggedAndToldAsNotOpened) {
    EXPECT_FALSE(opener_.open("file:///etc/passwd", UrlSource::RemoteFeed));
    // No desktop opener is set here, and an allowed link still counts as opened. It adds nothing
    // to lines_, which must hold the refusal alone, while the listener hears of both links.
    EXPECT_TRUE(opener_.open("https://apps.example.com/a", UrlSource::StoreLinks));
    EXPECT_THAT(lines_, ElementsAre("refused url: file:///etc/passwd"));
    EXPECT_THAT(told_, ElementsAre(Pair("file:///etc/passwd", false),
                                   Pair("https://apps.example.com/a", true)));
}

TEST_F(Urls, DesktopOpenerGetsOnlyAllowedLinksAndItsFailureIsReported) {
    std::vector<std::string> handed;
    bool accept = true;
    // The lambda holds accept by reference, so changing the variable below changes the answer of
    // the opener already installed.
    opener_.setOpener([&](const std::string& url) {
        handed.push_back(url);
        return accept;
    });
    EXPECT_FALSE(opener_.open("javascript:alert(1)", UrlSource::RemoteFeed));
    EXPECT_TRUE(opener_.open("market://details?id=a", UrlSource::StoreLinks));
    accept = false;
    // This link passes the scheme check and is handed over, but the opener declines it. open()
    // then returns false and listeners are told false, the same result as for a refused scheme;
    // only handed tells the two apart.
    EXPECT_FALSE(opener_.open("https://apps.example.com/b", UrlSource::StoreLinks));
    EXPECT_THAT(handed, ElementsAre("market://details?id=a", "https://apps.example.com/b"));
    EXPECT_THAT(told_.back(), Pair("https://apps.example.com/b", false));
}

TEST_F(Urls, RemovedListenerIsNotTold) {
    int calls = 0;
    // addListener returns the id that removeListener needs. The fixture's own listener stays
    // registered, so told_ reaches 2 while calls stops at 1, which shows that removing one
    // listener leaves the other in place.
    const int id = opener_.addListener([&](const std::string&, bool) { ++calls; });
    opener_.open("https://a.example.com/", UrlSource::StoreLinks);
    opener_.removeListener(id);
    opener_.open("https://a.example.com/", UrlSource::StoreLinks);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(told_.size(), 2u);
}

}  // namespace
