// The pictures of one feed: decoded once per address, within one budget, kept at drawn size.
#include <string>

#include <gtest/gtest.h>

#include "game/services/FeedPictures.h"
#include "support/PictureBytes.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"

namespace {

using game::FeedPictures;
using testing_support::filled;
using testing_support::pngOf;
using testing_support::textOf;

// The picture is shrunk by one factor for both sides: 340/1000 brings the width to the limit and
// makes the height 500 * 0.34 = 170. The sprite's rect covers the shrunk picture, not the decoded
// one.
TEST(FeedPictures, AnAddressIsDecodedOnceAndKeptAtTheSizeItIsDrawnAt) {
    FeedPictures pictures(4096, {340, 340});
    EXPECT_FALSE(pictures.has("http://127.0.0.1/a.png"));
    const auto sprite =
        pictures.add("http://127.0.0.1/a.png", textOf(pngOf(filled(1000, 500, 1, 2, 3))));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->picture()->width(), 340);
    EXPECT_EQ(sprite->picture()->height(), 170);
    EXPECT_EQ(sprite->rect(), (ui::Rect{0, 0, 340, 170}));
    EXPECT_TRUE(pictures.has("http://127.0.0.1/a.png"));
    EXPECT_EQ(pictures.sprite("http://127.0.0.1/a.png"), sprite);
}

TEST(FeedPictures, AllPicturesTogetherDecodeAtMostTheBudgetAndFailuresAreRemembered) {
    FeedPictures pictures(4096, {340, 340});
    // 16 MiB each decoded: four fill the 64 MiB budget, a fifth is refused before decoding.
    const std::string large = textOf(pngOf(filled(2048, 2048, 200, 10, 10)));
    // The same bytes are added under four addresses, because the budget is charged per address and
    // not per distinct content.
    for (const char* url : {"/1.png", "/2.png", "/3.png", "/4.png"})
        EXPECT_NE(pictures.add(url, large), nullptr) << url;
    EXPECT_EQ(pictures.add("/5.png", large), nullptr);
    // Even 2x2 pixels are refused here, since four times 16 MiB leaves nothing of the 64 MiB.
    EXPECT_EQ(pictures.add("/tiny.png", textOf(pngOf(filled(2, 2, 1, 1, 1)))), nullptr);
    // An address counts as had once it was tried, so has() is true while sprite() is null.
    EXPECT_TRUE(pictures.has("/5.png"));
    EXPECT_EQ(pictures.sprite("/5.png"), nullptr);

    // The first argument limits each side before scaling and is inclusive: 17x1 is refused, 16x16
    // passes.
    FeedPictures fresh(16, {340, 340});
    EXPECT_EQ(fresh.add("/failed.png", ""), nullptr);
    EXPECT_TRUE(fresh.has("/failed.png"));
    EXPECT_EQ(fresh.add("/wide.png", textOf(pngOf(filled(17, 1, 1, 1, 1)))), nullptr)
        << "over the side limit";
    EXPECT_NE(fresh.add("/small.png", textOf(pngOf(filled(16, 16, 1, 1, 1)))), nullptr)
        << "a refused picture costs none of the budget";
}

}  // namespace
