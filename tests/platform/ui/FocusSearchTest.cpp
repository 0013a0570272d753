// Where an arrow moves the focus, over small button layouts in screen pixels (origin at the
// bottom-left, so up is +y).
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "ui/FocusSearch.h"

namespace {

using ui::Direction;
using ui::Rect;

/// A 100 x 50 button with its bottom-left corner at (x, y).
Rect at(float x, float y, float width = 100.0f) {
    return {x, y, width, 50.0f};
}

TEST(FocusSearch, MovesToTheNearestButtonThatWayPreferringItsRowOrColumn) {
    // A grid of two rows of three; a wide button under it; one far off to the upper right.
    const std::vector<Rect> page{
        at(0, 200),      at(120, 200), at(240, 200),  // 0 1 2
        at(0, 130),      at(120, 130), at(240, 130),  // 3 4 5
        at(60, 40, 220),                              // 6: wide, under 3..5
        at(400, 600),                                 // 7: high up, a little right
    };
    struct Case {
        std::size_t from;
        Direction direction;
        std::optional<std::size_t> to;
        const char* why;
    };
    const Case cases[] = {
        {0, Direction::Right, 1, "the next in the row"},
        {1, Direction::Left, 0, "the previous in the row"},
        {1, Direction::Down, 4, "the next in the column"},
        {4, Direction::Up, 1, "up is +y"},
        {0, Direction::Left, std::nullopt, "nothing to the left: no wrap"},
        {4, Direction::Down, 6, "the wide button below"},
        {6, Direction::Up, 4, "of the three above in its span, the nearest middle"},
        {1, Direction::Down, 4, "of two in the column, the nearer"},
        {2, Direction::Right, std::nullopt, "the far button lies more up than right"},
        {2, Direction::Up, 7, "out of the column but more up than across"},
        {5, Direction::Left, 4, "the row first, before the wide button below-left"},
        {9, Direction::Up, std::nullopt, "no such button"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ui::nextInDirection(page, c.from, c.direction), c.to) << c.why;
}

TEST(FocusSearch, AGapAlongTheWayCountsMoreThanAnOffsetAcross) {
    // Right of the source, none in its row: one a little lower and far, one lower and near.
    const std::vector<Rect> page{at(0, 300), at(700, 230), at(150, 200)};
    EXPECT_EQ(ui::nextInDirection(page, 0, Direction::Right), 2u);
    // In the row, however far, beats out of it.
    const std::vector<Rect> row{at(0, 300), at(900, 310), at(150, 200)};
    EXPECT_EQ(ui::nextInDirection(row, 0, Direction::Right), 1u);
    // Two the same way, the same distance off: the earlier.
    const std::vector<Rect> tie{at(0, 300), at(150, 380), at(150, 220)};
    EXPECT_EQ(ui::nextInDirection(tie, 0, Direction::Right), 1u);
}

}  // namespace
