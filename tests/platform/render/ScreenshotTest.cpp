// Screenshots: the framebuffer read back and written as a PNG the right way up.
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "GlFixture.h"

namespace {

using testing_support::Image;

class Screenshot : public render_testing::GlFixture {};

TEST_F(Screenshot, FileShowsTheFramebufferTopRowFirst) {
    // A red mark in the bottom-left corner tells the rows' order apart.
    const ui::UiQuad mark{{0, 0}, {10, 10}, {0, 0}, {1, 1}, engine::Color{1, 0, 0, 1}, nullptr};
    const Image screen = drawn({mark});
    const std::filesystem::path file =
        std::filesystem::path(testing::TempDir()) / "stuntcar_screenshot_test.png";
    ASSERT_TRUE(render::writeScreenshot(file, kWidth, kHeight));

    const auto written = ui::Picture::load(file);
    std::filesystem::remove(file);
    ASSERT_EQ(written->width(), kWidth);
    ASSERT_EQ(written->height(), kHeight);
    EXPECT_EQ(written->pixels(), screen.rgba);
    EXPECT_EQ(rgb(screen, 0, 0), (std::array<int, 3>{255, 0, 0}));
    EXPECT_NE(rgb(screen, 0, kHeight - 1), (std::array<int, 3>{255, 0, 0}));
}

TEST_F(Screenshot, RefusesPixelsThatDoNotFillTheSize) {
    const std::filesystem::path file = std::filesystem::path(testing::TempDir()) / "short.png";
    EXPECT_FALSE(render::writePng(file, std::vector<std::uint8_t>(10), 2, 2));
    EXPECT_FALSE(render::writePng(file, {}, 0, 0));
    EXPECT_FALSE(render::writeScreenshot("/nonexistent-dir/shot.png", kWidth, kHeight));
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
