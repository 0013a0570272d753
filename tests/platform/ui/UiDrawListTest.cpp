// The shown UI as quads: rectangles, sprite parts, fill, button tints, stacking order, hidden
// objects and where texts sit.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "ui/FocusRing.h"
#include "ui/FontCache.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"
#include "ui/Text.h"
#include "ui/UiDrawList.h"

namespace {

using engine::Color;
using engine::Vec2;

// Pure colours tell the quads of one list apart, so a wrong drawing order shows up as a wrong
// colour.
const Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
const Color kGreen{0.0f, 1.0f, 0.0f, 1.0f};
const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

// What one quad should look like, in screen pixels with y growing upwards. The defaults describe a
// plain colour quad, so a case without a sprite lists only its two corners and its colour.
struct Expected {
    Vec2 min;
    Vec2 max;
    Color color;
    Vec2 uvMin{0.0f, 0.0f};
    Vec2 uvMax{1.0f, 1.0f};
    bool textured = false;
};

// Compares the quads in order, since their order is the order of drawing. The size assertion
// returns from this helper before the loop could index past the shorter list, but the calling test
// carries on.
void expectQuads(const std::vector<ui::UiQuad>& actual, const std::vector<Expected>& expected,
                 const std::string& what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const ui::UiQuad& a = actual[i];
        const Expected& e = expected[i];
        const std::string where = what + ", quad " + std::to_string(i);
        EXPECT_NEAR(a.min.x, e.min.x, 0.01f) << where;
        EXPECT_NEAR(a.min.y, e.min.y, 0.01f) << where;
        EXPECT_NEAR(a.max.x, e.max.x, 0.01f) << where;
        EXPECT_NEAR(a.max.y, e.max.y, 0.01f) << where;
        EXPECT_NEAR(a.uvMin.x, e.uvMin.x, 1e-4f) << where;
        EXPECT_NEAR(a.uvMin.y, e.uvMin.y, 1e-4f) << where;
        EXPECT_NEAR(a.uvMax.x, e.uvMax.x, 1e-4f) << where;
        EXPECT_NEAR(a.uvMax.y, e.uvMax.y, 1e-4f) << where;
        EXPECT_NEAR(a.color.r, e.color.r, 1e-4f) << where;
        EXPECT_NEAR(a.color.g, e.color.g, 1e-4f) << where;
        EXPECT_NEAR(a.color.b, e.color.b, 1e-4f) << where;
        EXPECT_NEAR(a.color.a, e.color.a, 1e-4f) << where;
        // Only the presence of a picture is compared, not which picture it is.
        EXPECT_EQ(a.picture != nullptr, e.textured) << where;
    }
}

class DrawList : public ui_testing::UiFixture {
protected:
    /// A part of the 3 x 2 test picture.
    static std::shared_ptr<ui::Sprite> spriteOf(ui::Rect part) {
        // The part is x, y, width and height in pixels of the picture. {1, 0, 2, 1} of 3 x 2
        // pixels therefore gives u from 1/3 to 1 and v from 0 to 0.5.
        return ui::Sprite::make(
            ui::Picture::load(std::string(STUNTCAR_TEST_CONTENT_DIR) + "/ui/tiny.png"), part,
            {0.5f, 0.5f}, ui::Sprite::kDefaultPixelsPerUnit);
    }

    // The element is anchored at its parent's centre. On the 1280 x 720 screen a 200 x 100 image
    // without an offset spans 540 to 740 across and 310 to 410 up, the rectangle many cases below
    // expect.
    ui::Image& image(engine::SceneObject& parent, const std::string& name, Vec2 size, Color color,
                     Vec2 offset = {0.0f, 0.0f}) {
        auto& made = element(parent, name, size, offset).object().addComponent<ui::Image>();
        made.setColor(color);
        return made;
    }

    ui::Text& text(engine::SceneObject& parent, const std::string& name, Vec2 size,
                   const std::string& content, int fontSize = 30) {
        auto& made = element(parent, name, size).object().addComponent<ui::Text>();
        made.setText(content);
        made.setSize(fontSize);
        return made;
    }

    // One list serves every build of a test, so a quad left over from an earlier build would show
    // up in the next count.
    ui::UiDrawList drawList_;
};

TEST_F(DrawList, LayoutsGiveTheirQuads) {
    // A case builds its objects only when the loop below calls build, so the cases share one
    // engine without seeing each other's objects.
    struct Case {
        const char* what;
        std::function<void()> build;
        std::vector<Expected> quads;
    };
    const Case cases[] = {
        {"a plain image is a colour quad over its screen rectangle",
         [&] {
             image(canvas("c").object(), "i", {200, 100}, kRed);
         },
         {{{540, 310}, {740, 410}, kRed}}},
        {"a sprite shows its part of the picture",
         [&] {
             image(canvas("c").object(), "i", {200, 100}, kRed).setSprite(spriteOf({1, 0, 2, 1}));
         },
         {{{540, 310}, {740, 410}, kRed, {1.0f / 3, 0}, {1, 0.5f}, true}}},
        {"half fill shrinks the quad and its uv from the left together",
         [&] {
             auto& bar = image(canvas("c").object(), "bar", {200, 100}, kRed);
             bar.setSprite(spriteOf({1, 0, 2, 1}));
             // Half of the 200 pixels remain, so the right edge moves from 740 to 640. The u range
             // is cut alike: 1/3 + (1 - 1/3) * 0.5 = 2/3. Shrinking only the quad would squeeze
             // the sprite instead of cutting it off.
             bar.setFillAmount(0.5f);
         },
         {{{540, 310}, {640, 410}, kRed, {1.0f / 3, 0}, {2.0f / 3, 0.5f}, true}}},
        {"the Transform scale of the element and its parents shrinks the quad",
         [&] {
             auto& panel = image(canvas("c").object(), "panel", {400, 200}, kRed);
             // The panel shrinks from 400 x 200 to 200 x 100 about its centre. The child has no
             // scale of its own but inherits this one: 200 x 100 becomes 100 x 50, hence 590 to
             // 690 across and 335 to 385 up.
             panel.transform().setLocalScale({0.5f, 0.5f, 1.0f});
             image(panel.object(), "child", {200, 100}, kGreen);
         },
         {{{540, 310}, {740, 410}, kRed}, {{590, 335}, {690, 385}, kGreen}}},
        {"parents under their children, siblings in order",
         [&] {
             auto& parent = image(canvas("c").object(), "parent", {400, 200}, kBlue);
             // The offset moves the centre from 640 to 540, so the 100 pixel wide child spans 490
             // to 590.
             image(parent.object(), "a", {100, 100}, kRed, {-100, 0});
             image(parent.object(), "b", {100, 100}, kGreen, {100, 0});
         },
         {{{440, 260}, {840, 460}, kBlue},
          {{490, 310}, {590, 410}, kRed},
          {{690, 310}, {790, 410}, kGreen}}},
        {"canvases by sort order, equal orders in hierarchy order",
         [&] {
             // Built first but expected last, because its sort order is the highest. The two
             // canvases of order 0 keep the order in which they were made.
             image(canvas("top", 2).object(), "i", {100, 100}, kRed);
             image(canvas("low", 0).object(), "i", {100, 100}, kGreen);
             image(canvas("low too", 0).object(), "i", {100, 100}, kBlue);
         },
         {{{590, 310}, {690, 410}, kGreen},
          {{590, 310}, {690, 410}, kBlue},
          {{590, 310}, {690, 410}, kRed}}},
        {"nothing visible gives no quad",
         [&] {
             // Each object here stays undrawn for its own reason: no fill, zero alpha, zero width,
             // a disabled component, an empty text, an inactive object with its child, a disabled
             // canvas, or no canvas above it. One quad too many fails the case.
             engine::SceneObject& c = canvas("c").object();
             image(c, "empty bar", {200, 100}, kRed).setFillAmount(0.0f);
             image(c, "clear", {200, 100}, {1, 1, 1, 0});
             image(c, "no area", {0, 100}, kRed);
             image(c, "switched off", {200, 100}, kRed).setEnabled(false);
             text(c, "empty label", {200, 100}, "");
             auto& hidden = image(c, "hidden parent", {200, 100}, kRed);
             image(hidden.object(), "its child", {100, 100}, kGreen);
             hidden.object().setActive(false);
             auto& off = canvas("disabled canvas");
             image(off.object(), "i", {100, 100}, kRed);
             off.setEnabled(false);
             image(object("no canvas"), "i", {100, 100}, kRed);
         },
         {}},
    };
    for (const Case& k : cases) {
        k.build();
        expectQuads(drawList_.build(engine_), k.quads, k.what);
        // Without this the next case would also draw the objects of this one.
        clearScene();
    }
}

TEST_F(DrawList, AnElementsTurnTurnsWhatItDrawsAboutItsPivot) {
    ui::Image& dial = image(canvas("c").object(), "dial", {200, 100}, kRed);
    // With the pivot in its lower left corner the dial's rectangle starts at the screen's centre:
    // before the turn it spans 640 to 840 across and 360 to 460 up.
    dial.object().getComponent<ui::RectTransform>()->setPivot({0.0f, 0.0f});
    dial.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    text(dial.object(), "label", {200, 100}, "关卡").transform().setLocalEulerAngles({0, 0, -30});
    const auto quads = drawList_.build(engine_);
    ASSERT_EQ(quads.size(), 2u);
    // Pivot at the bottom-left, which stays; the bottom edge now points up.
    const ui::UiQuad& turned = quads[0];
    EXPECT_EQ(turned.pivot, Vec2(640, 360));
    // The corners run from the bottom left through the bottom right to the top right. A quarter
    // turn counter-clockwise takes the offset (200, 0) to (0, 200), which gives (640, 560), and
    // (200, 100) to (-100, 200), which gives (540, 560).
    const std::array<Vec2, 4> corners = turned.corners();
    EXPECT_NEAR(glm::distance(corners[0], Vec2(640, 360)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(corners[1], Vec2(640, 560)), 0.0f, 1e-3f);
    EXPECT_NEAR(glm::distance(corners[2], Vec2(540, 560)), 0.0f, 1e-3f);
    // A child turns by its own angle only, about its own pivot.
    EXPECT_NEAR(quads[1].rotation, 330.0f, 1e-3f);
    EXPECT_EQ(quads[1].pivot, Vec2(740, 410));
}

TEST_F(DrawList, ButtonsTintTheirImageOnly) {
    engine::SceneObject& c = canvas("c").object();
    int presses = 0;
    ui::Button& play = button(c, "play", presses, {200, 100}, {-300, 0});
    // A green of 0.5 shows that the tint multiplies the image's colour instead of replacing it:
    // pressed, it becomes 0.5 * 0.78 = 0.39, while red and blue become 0.78.
    play.object().getComponent<ui::Image>()->setColor({1.0f, 0.5f, 1.0f, 1.0f});
    ui::Button& locked = button(c, "locked", presses, {200, 100}, {300, 0});
    locked.setInteractable(false);
    text(locked.object(), "label", {200, 100}, "解锁").setColor(kBlue);

    const auto idle = drawList_.build(engine_);
    // The order is play's image, locked's image, then the label, which is a child of locked.
    ASSERT_EQ(idle.size(), 3u);
    expectQuads({idle[0], idle[1]},
                {{{240, 310}, {440, 410}, {1.0f, 0.5f, 1.0f, 1.0f}},
                 {{840, 310}, {1040, 410}, {0.78f, 0.78f, 0.78f, 0.5f}}},
                "idle play, disabled locked");
    EXPECT_EQ(idle[2].color, kBlue) << "the label keeps its own colour";

    // This is the centre of play, 300 left of the screen's centre. No pointerUp follows, so the
    // button is still held down when the list is built again.
    router().pointerDown(0, {340, 360});
    expectQuads({drawList_.build(engine_)[0]},
                {{{240, 310}, {440, 410}, {0.78f, 0.39f, 0.78f, 1.0f}}}, "pressed play");
}

TEST_F(DrawList, TextSitsInItsRectangleByAlignment) {
    using A = ui::Text::Alignment;
    struct Case {
        A alignment;
        // The share of the free room that lies left of the text, and y the share below it. A
        // picture 100 wide in the 400 wide box leaves 300, so 1 puts its left edge at 440 + 300 =
        // 740.
        float x;  // 0 left edge, 0.5 centred, 1 right edge
        float y;  // 0 bottom edge, 0.5 centred, 1 top edge
    };
    const Case cases[] = {{A::TopLeft, 0, 1},      {A::Top, 0.5f, 1},     {A::Right, 1, 0.5f},
                          {A::Center, 0.5f, 0.5f}, {A::BottomLeft, 0, 0}, {A::BottomRight, 1, 0}};
    const Color ink{0.2f, 0.3f, 0.4f, 1.0f};
    // The 400 x 200 label centred on the screen, as x, y, width and height.
    const ui::Rect box{440, 260, 400, 200};
    for (const Case& k : cases) {
        ui::Text& label = text(canvas("c").object(), "label", {400, 200}, "关卡 12");
        label.setAlignment(k.alignment);
        label.setColor(ink);
        const auto quads = drawList_.build(engine_);
        ASSERT_EQ(quads.size(), 1u);
        const ui::UiQuad& q = quads[0];
        ASSERT_NE(q.picture, nullptr);
        const Vec2 size(static_cast<float>(q.picture->width()),
                        static_cast<float>(q.picture->height()));
        const std::string what = "alignment " + std::to_string(static_cast<int>(k.alignment));
        EXPECT_EQ(q.max - q.min, size) << what << ": drawn pixel for pixel";
        EXPECT_EQ(q.min, glm::round(q.min)) << what << ": on whole pixels";
        EXPECT_EQ(q.color, ink) << what;
        const Vec2 room = box.size() - size;
        // Half a pixel of tolerance, because the position is rounded to whole pixels, as checked
        // above.
        EXPECT_NEAR(q.min.x, box.x + room.x * k.x, 0.5f) << what;
        EXPECT_NEAR(q.min.y, box.y + room.y * k.y, 0.5f) << what;
        clearScene();
    }
}

TEST_F(DrawList, TextsWrapAndShrinkToStayInTheirRectangle) {
    struct Case {
        const char* what;
        std::string content;
        Vec2 box;
        // A count above 0 expects exactly that many lines of unshrunk text. With 0 the text must
        // come out lower than the same text wrapped at size 30.
        int lines;  // at the font's size; 0: shrunk
        // Whether the drawn quad fits the box in both directions. Only the last case expects it
        // not to.
        bool inside;
    };
    const std::string remote =
        "喜欢这个游戏吗? 请给我们五颗星的评分, 您的支持是我们不断更新关卡的动力!";
    const Case cases[] = {
        {"a short label is left as it is", "继续", {200, 100}, 1, true},
        {"a long remote text wraps at its spaces", remote, {560, 300}, 2, true},
        {"Chinese without a space wraps between characters",
         "观看视频从存档点继续游戏不会失去进度",
         {200, 300},
         3,
         true},
        {"a long text with too little room shrinks", remote, {560, 60}, 0, true},
        {"three digits in a narrow box shrink", "180", {24, 54}, 0, true},
        {"no room at all: drawn at the smallest size, not dropped", remote, {30, 10}, 0, false},
    };
    ui::FontCache fonts;
    // The height of one line at size 30, the unit for the expected heights: a case of 3 lines must
    // be drawn exactly three times as high.
    const int line = fonts.render("关", 30, ui::LineAlign::Center)->height();
    for (const Case& k : cases) {
        text(canvas("c").object(), "label", k.box, k.content, 30);
        const auto quads = drawList_.build(engine_);
        ASSERT_EQ(quads.size(), 1u) << k.what;
        const Vec2 drawn = quads[0].max - quads[0].min;
        EXPECT_EQ(drawn.x <= k.box.x && drawn.y <= k.box.y, k.inside) << k.what;
        // The height the text would have at size 30, wrapped to the width of its box. It is the
        // yardstick for the shrunk cases.
        const int atItsSize =
            fonts.render(k.content, 30, ui::LineAlign::Center, static_cast<int>(k.box.x))->height();
        if (k.lines > 0)
            EXPECT_EQ(drawn.y, static_cast<float>(k.lines * line)) << k.what;
        else
            EXPECT_LT(drawn.y, static_cast<float>(atItsSize)) << k.what;
        clearScene();
    }
}

TEST_F(DrawList, TextIsRenderedAtItsSizeOnScreen) {
    ui::Text& label = text(canvas("c").object(), "label", {400, 200}, "关卡 12", 30);
    // Kept for the whole test as the picture at canvas scale 1, against which both later builds
    // are measured.
    const auto reference = drawList_.build(engine_).at(0).picture;

    // Doubling the screen doubles the canvas scale, so the text is rendered anew at about twice
    // the height instead of being stretched. Rounding of glyph and line sizes accounts for the 3
    // pixels of tolerance.
    engine_.setScreenSize(2560, 1440);
    const auto doubled = drawList_.build(engine_).at(0).picture;
    EXPECT_NEAR(doubled->height(), reference->height() * 2, 3) << "twice the canvas scale";

    // Back to the first screen size, so that the Transform scale is the only difference from the
    // reference.
    engine_.setScreenSize(1280, 720);
    label.transform().setLocalScale({0.5f, 0.5f, 1.0f});
    const ui::UiQuad shrunk = drawList_.build(engine_).at(0);
    // Pointer equality: the scale shrinks the quad, not the font size, so no second picture is
    // rendered.
    EXPECT_EQ(shrunk.picture, reference) << "a Transform scale reuses the picture";
    EXPECT_NEAR(shrunk.max.x - shrunk.min.x, static_cast<float>(reference->width()) * 0.5f, 0.01f);
    EXPECT_NEAR((shrunk.min.x + shrunk.max.x) * 0.5f, 640.0f, 0.5f) << "scaled about the pivot";
}

TEST_F(DrawList, TheFocusRingGoesAroundItsElementOverItsCanvasOnly) {
    engine::SceneObject& low = canvas("low", 0).object();
    ui::Image& focused = image(low, "focused", {200, 100}, kRed);
    image(low, "drawn after", {100, 100}, kGreen, {100, 0});
    image(canvas("top", 2).object(), "over", {50, 50}, kBlue, {400, 0});
    // The ring is asked for by object. The list places it after everything on that object's
    // canvas, not directly after the object.
    engine_.service<ui::FocusRing>().show(focused.object());

    const std::vector<ui::UiQuad> quads = drawList_.build(engine_);
    // Its element and the later sibling, the ring (a wash, a band and an edge of four), the
    // higher canvas.
    ASSERT_EQ(quads.size(), 12u);
    EXPECT_EQ(quads[1].color.g, kGreen.g);
    EXPECT_EQ(quads[11].color.b, kBlue.b);
    // The wash covers exactly the focused element's rectangle.
    EXPECT_EQ(quads[2].min, Vec2(540, 310));
    EXPECT_EQ(quads[2].max, Vec2(740, 410));
    Vec2 lowest = quads[3].min;
    Vec2 highest = quads[3].max;
    // Quads 3 to 10 are the four band and four edge pieces. Their common bounds are gathered here,
    // since the order of the sides does not matter.
    for (std::size_t i = 3; i < 11; ++i) {
        EXPECT_EQ(quads[i].picture, nullptr);
        lowest = glm::min(lowest, quads[i].min);
        highest = glm::max(highest, quads[i].max);
        // A band, not a fill over the element.
        EXPECT_FALSE(quads[i].min.x > 540 && quads[i].max.x < 740 && quads[i].min.y > 310 &&
                     quads[i].max.y < 410);
    }
    // Ten reference units out, at a canvas scale of 1.
    EXPECT_EQ(lowest, Vec2(530, 300));
    // The element's rectangle, 540 to 740 by 310 to 410, widened by 10 on each side.
    EXPECT_EQ(highest, Vec2(750, 420));

    focused.object().setActive(false);
    // What remains is the later sibling and the higher canvas's image.
    EXPECT_EQ(drawList_.build(engine_).size(), 2u) << "a hidden element has no ring";
    focused.object().setActive(true);
    engine_.service<ui::FocusRing>().hide();
    // Hiding the ring removes its nine quads and leaves the three images.
    EXPECT_EQ(drawList_.build(engine_).size(), 3u);
}

}  // namespace
