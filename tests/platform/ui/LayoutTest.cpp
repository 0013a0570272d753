// Canvas scaling, rectangle layout in screen pixels, rows that wrap and shrink to stay in
// their rectangle, and the image's fill amount.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/RowLayout.h"

namespace {

using engine::Vec2;
using ui::Rect;

class Layout : public ui_testing::UiFixture {};

// The tolerance of a hundredth of a pixel absorbs float rounding from scales that are not whole
// numbers, such as the square root of 2; `what` names the case in a failure.
void expectNear(const Rect& actual, const Rect& expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.width, expected.width, 0.01f) << what;
    EXPECT_NEAR(actual.height, expected.height, 0.01f) << what;
}

// The scale blends width / 1280 and height / 720 as a geometric mean weighted by match: 0 takes
// the width ratio, 1 the height ratio. At 2560 x 360 and match 0.5 it is sqrt(2 * 0.5) = 1. Sizes
// and offsets are multiplied by it, anchors are fractions of the parent.
TEST_F(Layout, RectFollowsScreenSizeMatchAnchorsAndPivot) {
    struct Case {
        const char* what;
        int screenW, screenH;
        float match;
        Vec2 anchorMin, anchorMax, pivot, size, offset;
        Rect expected;
    };
    const Vec2 mid{0.5f, 0.5f};
    const float root2 = std::sqrt(2.0f);
    // Traced for the bottom-right corner at scale 2: the anchor is at x 2560, the offset of -10
    // moves it to 2540, and a pivot of 1 puts the right edge there, so the 200 wide rectangle
    // starts at 2340. For the stretched case at scale 1.5 the width is 1920 - 40 * 1.5 = 1860.
    const Case cases[] = {
        {"reference screen: a unit is a pixel",
         1280,
         720,
         0.0f,
         mid,
         mid,
         mid,
         {200, 100},
         {0, 0},
         {540, 310, 200, 100}},
        {"twice the reference: everything doubles",
         2560,
         1440,
         0.0f,
         mid,
         mid,
         mid,
         {200, 100},
         {0, 0},
         {1080, 620, 400, 200}},
        {"wider screen, matching width",
         1920,
         720,
         0.0f,
         mid,
         mid,
         mid,
         {200, 100},
         {0, 0},
         {810, 285, 300, 150}},
        {"wider screen, matching height",
         1920,
         720,
         1.0f,
         mid,
         mid,
         mid,
         {200, 100},
         {0, 0},
         {860, 310, 200, 100}},
        {"half blend: twice as wide and half as tall keeps scale 1",
         2560,
         360,
         0.5f,
         mid,
         mid,
         mid,
         {200, 100},
         {0, 0},
         {1180, 130, 200, 100}},
        {"half blend on a tall screen: scale is the geometric mean",
         1280,
         1440,
         0.5f,
         mid,
         mid,
         mid,
         {200, 100},
         {0, 0},
         {640 - 100 * root2, 720 - 50 * root2, 200 * root2, 100 * root2}},
        {"bottom-right corner with an offset in reference units",
         2560,
         1440,
         0.0f,
         {1, 0},
         {1, 0},
         {1, 0},
         {100, 50},
         {-10, 20},
         {2340, 40, 200, 100}},
        {"stretched with a margin: size adds to the span",
         1920,
         1080,
         0.0f,
         {0, 0},
         {1, 1},
         mid,
         {-40, -20},
         {0, 0},
         {30, 15, 1860, 1050}},
        {"band along the bottom edge",
         1280,
         720,
         1.0f,
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 80},
         {0, 10},
         {0, 10, 1280, 80}},
    };
    ui::Canvas& c = canvas("Canvas");
    ui::RectTransform& r = element(c.object(), "Panel", {0, 0});
    // One canvas and one panel serve all the cases, so each pass sets every input again; a field
    // added to Case has to be set here as well, or it leaks from one case into the next.
    for (const Case& k : cases) {
        engine_.setScreenSize(k.screenW, k.screenH);
        c.setMatch(k.match);
        r.setAnchors(k.anchorMin, k.anchorMax);
        r.setPivot(k.pivot);
        r.setSize(k.size);
        r.setOffset(k.offset);
        expectNear(r.rect(), k.expected, k.what);
        // No Transform is moved or scaled here, so the drawn area equals the layout rectangle; the
        // next test pulls the two apart.
        expectNear(r.screenRect(), k.expected, k.what);
    }
}

TEST_F(Layout, ChildLaysOutInItsParentAndTransformsMoveAndScaleIt) {
    engine_.setScreenSize(2560, 1440);
    ui::Canvas& c = canvas("Canvas");
    ui::RectTransform& panel = element(c.object(), "Panel", {400, 200});
    ui::RectTransform& icon = element(panel.object(), "Icon", {50, 50}, {10, -10});
    // Anchor and pivot both at the top-left: the panel's corner is at (880, 920), the offset at
    // scale 2 moves it to (900, 900), and the icon's 100 pixels hang down from there to y 800.
    icon.setAnchors({0, 1}, {0, 1});
    icon.setPivot({0, 1});
    expectNear(panel.rect(), {880, 520, 800, 400}, "panel");
    // Top-left of the panel, 10 units in and down, at scale 2.
    expectNear(icon.rect(), {900, 800, 100, 100}, "icon");

    // The Transform's local position adds to the offset, in reference units.
    icon.transform().setLocalPosition({5, 0, 0});
    expectNear(icon.rect(), {910, 800, 100, 100}, "moved icon");

    // Scaling the panel shrinks its drawn area, and the icon's, about the panel's pivot
    // (1280, 720); the layout rectangles stay.
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    expectNear(panel.screenRect(), {1080, 620, 400, 200}, "scaled panel");
    // Each corner moves halfway towards (1280, 720): x is 1280 + (910 - 1280) * 0.5 = 1095 and y
    // is 720 + (800 - 720) * 0.5 = 760.
    expectNear(icon.screenRect(), {1095, 760, 50, 50}, "icon in scaled panel");
    expectNear(icon.rect(), {910, 800, 100, 100}, "icon layout");
}

TEST_F(Layout, CanvasScaleStaysFiniteOnDegenerateSizes) {
    ui::Canvas& c = canvas("Canvas");
    c.setMatch(0.5f);
    // Both ratios are 0 here, and a scale of 0 would collapse the whole layout; the canvas falls
    // back to exactly 1.
    engine_.setScreenSize(0, 0);
    EXPECT_EQ(c.scaleFactor(), 1.0f);
    // A usable screen again, so that the reference width of 0, which would be divided by, is the
    // only bad input left.
    engine_.setScreenSize(1280, 720);
    c.setReferenceResolution({0, 720});
    EXPECT_EQ(c.scaleFactor(), 1.0f);
}

TEST_F(Layout, RowLayoutCentresTheShownChildrenInOneRowAsTheyComeAndGo) {
    engine::SceneObject& screen = canvas("Canvas").object();
    engine::SceneObject& row = element(screen, "Row", {1000, 300}).object();
    row.addComponent<ui::RowLayout>().spacing = 20;
    // The horizontal offset of 300 is given up, as the row sets x itself; the vertical 40 stays
    // and puts the bottom edge at 360 + 40 - 50 = 350.
    ui::RectTransform& a = element(row, "A", {100, 100}, {300, 40});
    ui::RectTransform& b = element(row, "B", {200, 100});
    ui::RectTransform& c = element(row, "C", {100, 100});
    // A hidden child takes neither width nor a gap, so the row is laid out as if it had two
    // children.
    c.object().setActive(false);
    frames(1);
    // 100 + 20 + 200 wide, centred on the row's centre at (640, 360); heights keep their offsets.
    expectNear(a.screenRect(), {480, 350, 100, 100}, "a");
    expectNear(b.screenRect(), {600, 310, 200, 100}, "b");
    c.object().setActive(true);
    // The row is placed again as a frame runs, not when a child is shown, so the rectangles are
    // read only after this.
    frames(1);
    // Now 100 + 20 + 200 + 20 + 100 = 440 wide, so the row starts at 640 - 220 = 420 and C at 420
    // + 100 + 20 + 200 + 20 = 760.
    expectNear(a.screenRect(), {420, 350, 100, 100}, "a with c");
    expectNear(c.screenRect(), {760, 310, 100, 100}, "c");
}

TEST(ImageFill, FillAmountIsKeptWithinZeroAndOne) {
    struct Case {
        float set;
        float reads;
    };
    // NaN needs a rule of its own: comparisons with it are false, so a plain clamp would let it
    // through. It reads as 0, while infinity clamps to 1 like any large value.
    const Case cases[] = {{1.5f, 1.0f},
                          {-0.2f, 0.0f},
                          {0.25f, 0.25f},
                          {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                          {std::numeric_limits<float>::infinity(), 1.0f}};
    ui::Image image;
    for (const Case& k : cases) {
        image.setFillAmount(k.set);
        EXPECT_EQ(image.fillAmount(), k.reads) << k.set;
    }
}

// The layout picks the number of rows that leaves the children largest, and scales gaps along with
// children. Six in one row need 2360 units, a factor of 1100 / 2360 = 0.47; two rows of three need
// 1160 x 760, limited by the height to 420 / 760 = 0.55, so two rows win. Four stay in one row, as
// 1100 / 1560 = 0.71 beats the same 0.55.
TEST_F(Layout, RowLayoutWrapsAndShrinksRowsThatWouldRunOutOfItsRectangle) {
    struct Case {
        int children;
        float side;  // of each child as drawn, in pixels
        const char* what;
    };
    // Squares of 360 with 40 between them in a rectangle of 1100 x 420.
    const Case cases[] = {
        {2, 360.0f, "two fit as they are"},
        {3, 360.0f * 1100 / 1160, "three shrink a little in one row"},
        {4, 360.0f * 1100 / 1560, "four shrink more in one row than in two"},
        {6, 360.0f * 420 / 760, "six are larger in two rows"},
        {12, 360.0f * 1100 / 2360, "twelve in two rows of six"},
    };
    for (const Case& k : cases) {
        engine::SceneObject& screen = canvas("Canvas").object();
        ui::RectTransform& row = element(screen, "Row", {1100, 420});
        row.object().addComponent<ui::RowLayout>().spacing = 40;
        std::vector<ui::RectTransform*> shown;
        for (int i = 0; i < k.children; ++i)
            shown.push_back(&element(row.object(), "Child" + std::to_string(i), {360, 360}));
        frames(1);
        // The row's layout rectangle is the limit the children are held against below, with a
        // hundredth of a pixel for rounding.
        const Rect room = row.rect();
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const Rect r = shown[i]->screenRect();
            SCOPED_TRACE(std::string(k.what) + ", child " + std::to_string(i));
            EXPECT_NEAR(r.width, k.side, 0.01f);
            EXPECT_GE(r.x, room.x - 0.01f);
            EXPECT_GE(r.y, room.y - 0.01f);
            EXPECT_LE(r.x + r.width, room.x + room.width + 0.01f);
            EXPECT_LE(r.y + r.height, room.y + room.height + 0.01f);
            // Compares with earlier children only, so each pair is checked once.
            for (std::size_t j = 0; j < i; ++j) {
                const Rect o = shown[j]->screenRect();
                // Two rectangles are apart when one lies wholly to a side of the other. No
                // tolerance is needed: even the smallest scale here leaves a gap of about 18
                // pixels.
                const bool apart = r.x >= o.x + o.width || o.x >= r.x + r.width ||
                                   r.y >= o.y + o.height || o.y >= r.y + r.height;
                EXPECT_TRUE(apart) << "overlaps child " << j;
            }
        }
        // The next case builds its own canvas, and the pointers in `shown` are not used past this
        // point.
        clearScene();
    }
}

TEST_F(Layout, RowLayoutKeepsItsRowOnAScreenNarrowerThanItsRectangle) {
    engine::SceneObject& screen = canvas("Canvas").object();
    engine::SceneObject& row = element(screen, "Row", {1100, 420}).object();
    row.addComponent<ui::RowLayout>().spacing = 40;
    ui::RectTransform& a = element(row, "A", {360, 360});
    ui::RectTransform& b = element(row, "B", {360, 360});
    // Fitted to the height: 720 units tall, 540 wide.
    engine_.setScreenSize(540, 720);
    // Matching the height gives scale 1, so the rectangle stays 1100 pixels wide, centred on x
    // 270, and sticks out on both sides. Matching the width would shrink it to about 464 pixels
    // and it would fit by itself.
    screen.getComponent<ui::Canvas>()->setMatch(1.0f);
    frames(1);
    // At full size the two squares and their gap take 760 pixels, from -110 to 650. Staying within
    // 0 to 540 shows that the row also shrinks to the screen, not just to its own rectangle.
    EXPECT_GE(a.screenRect().x, 0.0f);
    EXPECT_LE(b.screenRect().x + b.screenRect().width, 540.0f);
}

}  // namespace
