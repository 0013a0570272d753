// Texts rendered with the CJK font into white pictures, and the bounds of the text caches.
#include <algorithm>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "ui/Picture.h"
#include "ui/TextRasterizer.h"

namespace {

using ui::LineAlign;

// Tallies one picture's pixels by alpha and colour, filled by coverageOf and compared by the tests
// below. Partly transparent edge pixels count as neither opaque nor clear, so those two need not
// add up to the picture's size.
struct Coverage {
    int opaque = 0;
    int clear = 0;
    int tinted = 0;  // covered pixels that are not white: the quad colour would not tint them
    // Rows below height / 2 count as lower. With an odd height the middle row goes to the upper
    // half: of 41 rows, 0 to 19 are lower and 20 to 40 upper.
    int lowerHalf = 0;
    int upperHalf = 0;
};

Coverage coverageOf(const ui::Picture& p) {
    Coverage c;
    for (int y = 0; y < p.height(); ++y) {
        for (int x = 0; x < p.width(); ++x) {
            // Pixels lie row by row, four bytes each: x 2, y 1 in a picture 3 wide starts at byte
            // (3 + 2) * 4 = 20.
            const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width()) +
                            static_cast<std::size_t>(x)) *
                           4;
            const auto* px = &p.pixels()[i];
            if (px[3] == 255) ++c.opaque;
            if (px[3] == 0) ++c.clear;
            if (px[3] > 0 && (px[0] != 255 || px[1] != 255 || px[2] != 255)) ++c.tinted;
            if (px[3] > 0) ++(y < p.height() / 2 ? c.lowerHalf : c.upperHalf);
        }
    }
    return c;
}

TEST(TextRasterizer, RendersChineseAsWhiteCoverage) {
    ui::TextRasterizer texts;
    const auto picture = texts.rasterize("关卡 12", 32, LineAlign::Left);
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(picture->width(), picture->height()) << "one line of six glyphs";
    EXPECT_GE(picture->height(), 32);
    ASSERT_EQ(picture->pixels().size(),
              static_cast<std::size_t>(picture->width() * picture->height() * 4));
    const Coverage c = coverageOf(*picture);
    EXPECT_GT(c.opaque, 50) << "the strokes are solid";
    EXPECT_GT(c.clear, c.opaque) << "the space between strokes is transparent";
    EXPECT_EQ(c.tinted, 0);
}

TEST(TextRasterizer, RowsRunFromTheBottomAndLinesBreakAtNewlines) {
    ui::TextRasterizer texts;
    const Coverage underscore = coverageOf(*texts.rasterize("_", 40, LineAlign::Left));
    EXPECT_GT(underscore.lowerHalf, 0);
    EXPECT_EQ(underscore.upperHalf, 0) << "an underscore sits in the bottom rows";

    const auto one = texts.rasterize("关卡", 30, LineAlign::Center);
    const auto two = texts.rasterize("关卡\n12", 30, LineAlign::Center);
    // Two pixels of slack, as a two-line picture need not be exactly twice as high as a one-line
    // one.
    EXPECT_GE(two->height(), one->height() * 2 - 2);
    EXPECT_EQ(two->width(), one->width()) << "the wider line sets the width";
}

TEST(TextRasterizer, NothingToRenderGivesNoPicture) {
    ui::TextRasterizer texts;
    EXPECT_EQ(texts.rasterize("", 30, LineAlign::Left), nullptr);
    EXPECT_EQ(texts.rasterize("关卡", 0, LineAlign::Left), nullptr);
}

TEST(TextRasterizer, MissingFontFailsNamingThePath) {
    try {
        ui::TextRasterizer texts("/nonexistent/fonts/none.ttc");
        // Reached only if the constructor did not throw.
        FAIL() << "a missing font opened";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/fonts/none.ttc"), std::string::npos)
            << e.what();
    }
}

TEST(TextRasterizer, CachesStayBoundedAndKeepWhatIsStillAskedFor) {
    ui::TextRasterizer texts;
    // The loop compares pointers, so it passes only while the cache hands back this very picture.
    // An equal one rendered again would fail.
    const auto held = texts.rasterize("关卡 12", 26, LineAlign::Left);
    // A countdown timer: a new text every second, while the level title stays on screen.
    for (int second = 0; second < 1000; ++second) {
        // The seconds are not padded, so the texts run from "0:0" to "16:39", and all 1000 differ.
        texts.rasterize(std::to_string(second / 60) + ":" + std::to_string(second % 60), 26,
                        LineAlign::Left);
        EXPECT_EQ(texts.rasterize("关卡 12", 26, LineAlign::Left), held) << second;
    }
    EXPECT_LE(texts.cachedTexts(), ui::TextRasterizer::kMaxCachedTexts);

    // Every step of a window being resized asks for another pixel size.
    for (int size = 10; size < 40; ++size) texts.rasterize("加载", size, LineAlign::Left);
    // Thirty sizes were asked for, 10 to 39. Size 12 below was among the first, so it is a likely
    // one to have been closed.
    EXPECT_LE(texts.fonts().openSizes(), ui::FontCache::kMaxOpenSizes);
    EXPECT_NE(texts.rasterize("加载", 12, LineAlign::Left), nullptr)
        << "a size whose font was closed opens again";
}

}  // namespace
