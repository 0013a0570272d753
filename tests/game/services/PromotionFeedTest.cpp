// Reading the promotion feed: entries by path, values by position, and the rate level's number.
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "game/services/PromotionFeed.h"

namespace {

using game::PromotionEntry;
using game::PromotionFeed;

// A failed parse is reported with its text but does not stop the test. The empty list returned
// instead makes the caller's size assertion fail before any entry is indexed.
std::vector<std::optional<PromotionEntry>> entriesOf(const std::string& text) {
    auto entries = PromotionFeed::parse(text);
    EXPECT_TRUE(entries) << text;
    return entries.value_or(std::vector<std::optional<PromotionEntry>>{});
}

// The line breaks and indentation between the elements take no position, otherwise the link would
// read as blank. The attribute and the seventh child have no effect on the entry.
TEST(PromotionFeed, ValuesComeFromTheFirstSixChildNodesInOrderWhateverTheirNames) {
    const auto entries = entriesOf(R"(<?xml version="1.0"?>
<apps>
  <app id="ignored">
    <url>https://apps.example.com/a</url>
    <image>http://127.0.0.1/a.png</image>
    <show>1</show>
    <rate> 7 </rate>
    <text>喜欢吗?</text>
    <pages>3</pages>
    <extra>ignored</extra>
  </app>
</apps>)");
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0]);
    const PromotionEntry& e = *entries[0];
    EXPECT_EQ(e.link, "https://apps.example.com/a");
    EXPECT_EQ(e.picture, "http://127.0.0.1/a.png");
    EXPECT_EQ(e.show, "1");
    EXPECT_EQ(e.rateLevel, " 7 ");  // verbatim: the number is read later
    EXPECT_EQ(e.rateText, "喜欢吗?");
    EXPECT_EQ(e.pages, "3");
}

// The six positions are the comment, the instruction, show, r, t and p. A comment yields its text
// with its spaces, and an instruction yields its data without its target. For r the text, the
// nested element and the CDATA section join in order, "1" + "2" + "<3>", while the comment inside
// it is left out.
TEST(PromotionFeed, CommentsAndInstructionsTakePositionsAndElementsJoinAllTheirText) {
    const auto entries = entriesOf(
        "<apps><app><!-- link --><?note pic?>"
        "<show> 1</show><r>1<b>2</b><![CDATA[<3>]]><!-- not text --></r><t/><p>x</p></app></apps>");
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0]);
    EXPECT_EQ(entries[0]->link, " link ");
    EXPECT_EQ(entries[0]->picture, "pic");
    EXPECT_EQ(entries[0]->show, " 1");
    EXPECT_EQ(entries[0]->rateLevel, "12<3>");
    EXPECT_EQ(entries[0]->rateText, "");
    EXPECT_EQ(entries[0]->pages, "x");
}

// The app directly under feed is passed over because its parent is not an apps element, whereas
// apps counts at whatever depth it stands. An entry with too few nodes keeps its slot as an empty
// optional, so the third entry is still found at index 2.
TEST(PromotionFeed, EveryAppUnderAnAppsElementCountsInDocumentOrderAndShortOnesReadNone) {
    const auto entries = entriesOf(
        "<feed><app><a>stray</a></app>"
        "<apps><app><a>1</a><a/><a/><a/><a/><a/></app></apps>"
        "<more><apps><app><a>2</a><a/><a/><a/><a/></app></apps></more>"
        "<apps><app><a>3</a><a/><a/><a/><a/><a/></app></apps></feed>");
    ASSERT_EQ(entries.size(), 3u);
    ASSERT_TRUE(entries[0]);
    EXPECT_EQ(entries[0]->link, "1");
    EXPECT_FALSE(entries[1]);  // five child nodes
    ASSERT_TRUE(entries[2]);
    EXPECT_EQ(entries[2]->link, "3");
}

// Callers can tell the two outcomes apart: malformed text gives no list at all, a well-formed feed
// without entries gives an empty one.
TEST(PromotionFeed, TextThatIsNotWellFormedReadsNoneAndAFeedWithoutEntriesReadsEmpty) {
    for (const char* bad :
         {"", "not xml", "<apps><app></apps>", "<apps/><apps/>", "<apps/>trailing", "<apps"})
        EXPECT_FALSE(PromotionFeed::parse(bad)) << bad;
    EXPECT_TRUE(entriesOf("<apps/>").empty());
}

/// An entry whose link is "x" held `depth` nodes below the document (the feed's `apps` is 1).
std::string nestedFeed(int depth) {
    std::string open, close;
    // Without wrappers the text already sits at depth 4, below apps, app and v. Depth 64 therefore
    // needs 60 nested elements, and depth 65 needs 61.
    for (int i = 0; i < depth - 4; ++i) {
        open += "<a>";
        close += "</a>";
    }
    return "<apps><app><v>" + open + "x" + close + "</v><i/><s/><r/><t/><p/></app></apps>";
}

// The limit is inclusive, and the text node counts as a level: 64 is read and 65 refused.
TEST(PromotionFeed, AFeedNestedDeeperThanSixtyFourNodesIsRefusedWithoutExhaustingTheStack) {
    const auto entries = entriesOf(nestedFeed(64));
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_TRUE(entries[0]);
    EXPECT_EQ(entries[0]->link, "x");
    EXPECT_FALSE(PromotionFeed::parse(nestedFeed(65)));
    // About 700 KB, under the download limit: its value once overflowed the stack.
    EXPECT_FALSE(PromotionFeed::parse(nestedFeed(100000)));
}

// Whitespace around the number and one leading sign are accepted; whatever else is left over makes
// the whole value 0. A number outside the int range also gives 0 and is not clamped, so 2147483648
// does not become 2147483647. A result of 0 thus does not tell a bad value from a real zero.
TEST(PromotionFeed, RateLevelIsADecimalIntegerOrZero) {
    const std::pair<const char*, int> cases[] = {
        {"7", 7},
        {" 7 ", 7},
        {"\t\n12\r\n", 12},
        {"+4", 4},
        {"-3", -3},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483648", 0},
        {"99999999999999999999", 0},
        {"abc", 0},
        {"", 0},
        {" ", 0},
        {"7a", 0},
        {"7 1", 0},
        {"+-3", 0},
        {"+", 0},
        {"- 3", 0},
        {"3.0", 0},
        {"0x10", 0},
        {"１２", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(PromotionFeed::parseRateLevel(text), value) << '"' << text << '"';
}

}  // namespace
