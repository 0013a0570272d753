// The game's own screens laid out as the window draws them (the UI's quads, no OpenGL): every
// text stands out from whatever lies under it, the lock icons of the level grid leave the
// numbers clear, the rate prompt covers the page under it, the continue bar shows its whole
// length, and the sound switch says in words whether the sound is on.
#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ComponentWalk.h"
#include "GameSetUp.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Picture.h"
#include "ui/RectTransform.h"
#include "ui/Sprite.h"
#include "ui/Text.h"
#include "ui/UiDrawList.h"

namespace {

using engine::Color;
using engine::Vec2;

/// Relative luminance of a colour given in sRGB.
double luminance(Color c) {
    const auto linear = [](float channel) {
        const double v = channel;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Color a, Color b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

/// `top` blended over an opaque `under`, as the window blends the UI.
Color over(Color top, Color under) {
    const float a = top.a;
    return {top.r * a + under.r * (1 - a), top.g * a + under.g * (1 - a),
            top.b * a + under.b * (1 - a), 1.0f};
}

bool holds(const ui::UiQuad& q, Vec2 p) {
    return p.x >= q.min.x && p.x < q.max.x && p.y >= q.min.y && p.y < q.max.y;
}

bool overlap(const ui::UiQuad& a, const ui::UiQuad& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

Vec2 centreOf(const ui::UiQuad& q) {
    return (q.min + q.max) * 0.5f;
}

/// The colour a quad shows at a point inside it: its colour times its picture there.
Color colourAt(const ui::UiQuad& q, Vec2 p) {
    if (!q.picture) return q.color;
    const Vec2 uv = q.uvMin + (p - q.min) / (q.max - q.min) * (q.uvMax - q.uvMin);
    const ui::Picture& picture = *q.picture;
    const int x = std::clamp(static_cast<int>(uv.x * static_cast<float>(picture.width())), 0,
                             picture.width() - 1);
    const int y = std::clamp(static_cast<int>(uv.y * static_cast<float>(picture.height())), 0,
                             picture.height() - 1);
    const auto* texel =
        &picture.pixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width()) +
                           static_cast<std::size_t>(x)) *
                          4];
    return {q.color.r * texel[0] / 255.0f, q.color.g * texel[1] / 255.0f,
            q.color.b * texel[2] / 255.0f, q.color.a * texel[3] / 255.0f};
}

/// A scene of the game's content started without running a frame, so that a case shows
/// exactly the pages it asks for.
class ReadableScreens : public ::testing::Test {
protected:
    ReadableScreens() : engine_(settings()) {
        engine_.log().setEchoToStderr(false);
        app::installEverything(engine_, values_);
    }

    static engine::EngineSettings settings() {
        engine::EngineSettings s;
        s.contentDir = STUNTCAR_CONTENT_DIR;
        return s;
    }

    engine::SceneObject& at(const std::string& path) const {
        const auto found = engine_.findObjects(path, false);
        if (found.size() != 1) throw std::runtime_error("no single object at " + path);
        return *found.front();
    }

    /// Pictures of the images' sprites: every other picture drawn is a text.
    std::set<const ui::Picture*> spritePictures() const {
        std::set<const ui::Picture*> pictures;
        app::forEachComponent(engine_, [&](engine::Component& c) {
            const auto* image = dynamic_cast<ui::Image*>(&c);
            if (image && image->sprite()) pictures.insert(image->sprite()->picture().get());
        });
        return pictures;
    }

    static bool isText(const ui::UiQuad& q, const std::set<const ui::Picture*>& sprites) {
        return q.picture && !sprites.count(q.picture.get());
    }

    /// The texts whose middle lies at `p`, for a failure's message.
    std::string textsAt(Vec2 p) const {
        std::string found;
        app::forEachComponent(engine_, [&](engine::Component& c) {
            const auto* text = dynamic_cast<ui::Text*>(&c);
            const auto* element = c.object().getComponent<ui::RectTransform>();
            if (text && element && c.object().activeInHierarchy() &&
                element->screenRect().contains(p))
                found += " \"" + text->text() + "\"";
        });
        return found;
    }

    engine::Engine engine_;
    engine::StateValues values_;
    ui::UiDrawList drawList_;
};

struct Screen {
    const char* what;
    const char* scene;
    std::vector<std::string> show;
    std::vector<std::string> hide;
    /// A template copied under `into`, as the game makes its copies.
    std::string copy = {};
    std::string into = {};
};

std::vector<Screen> screens() {
    const std::vector<std::string> noOverlay = {"Canvas/Loading"};
    const char* level = "Ingame_samba-1";
    return {
        {"the loading scene", "loading", {}, {}},
        {"the menu's loading overlay", "menu", {}, {}},
        {"the menu page", "menu", {"Canvas/MenuPage"}, noOverlay},
        {"the garage with a locked car",
         "menu",
         {"Canvas/UpgradePage", "Canvas/UpgradePage/UnlockInfo", "Canvas/UpgradePage/Prev"},
         noOverlay},
        {"the level grid", "menu", {"Canvas/LevelPage"}, noOverlay},
        {"the sound switched off", "menu", {"Canvas/Sound/SoundOff"}, noOverlay},
        // The first ad service of a run stays, with its overlay hidden after the start-up.
        {"the start-up overlay", "startup", {"AdService/Loadingpopup"}, {}},
        {"the promotion page with a button",
         "startup",
         {"PromoCanvas/PromoPage", "PromoCanvas/PromoPage/Close"},
         {"AdService/Loadingpopup"},
         "Templates/PromoButton",
         "PromoCanvas/PromoPage/Apps"},
        {"the level's heads-up texts and intro",
         level,
         {"Canvas/IntroNums/Shot4", "Canvas/Chnacepopup"},
         {}},
        {"the pause page", level, {"Canvas/PausePage"}, {}},
        {"the settings page", level, {"Canvas/SettingsPage"}, {}},
        {"the help page", level, {"Canvas/HelpObj"}, {}},
        {"the continue offer", level, {"Canvas/PreLevelFailPage"}, {}},
        {"the fail page", level, {"Canvas/LevelFailPage"}, {}},
        {"the moment of the finish", level, {"Canvas/PreLevelCompletePage"}, {}},
        {"the complete page", level, {"Canvas/LevelCompletePage"}, {}},
        {"the rate prompt",
         level,
         {"Canvas/LevelCompletePage", "AdService/Ratepopup", "AdService/Ratepopup/RatePrompt"},
         {}},
    };
}

// Texts on top (not under a dimming page or a panel) are checked against what lies under
// their middle. Where the world shows through, both a white and a black world are tried.
TEST_F(ReadableScreens, EveryTextOnTopHasAContrastOfAtLeastFourAndAHalfToOne) {
    std::string started;
    for (const Screen& screen : screens()) {
        SCOPED_TRACE(screen.what);
        if (started != screen.scene) engine_.startScene(screen.scene);
        started = screen.scene;
        // What the case changes, to be put back for the next case of the same scene.
        std::vector<std::pair<engine::SceneObject*, bool>> changed;
        const auto set = [&](const std::string& path, bool active) {
            engine::SceneObject& object = at(path);
            changed.emplace_back(&object, object.activeSelf());
            object.setActive(active);
        };
        for (const std::string& path : screen.hide) set(path, false);
        for (const std::string& path : screen.show) set(path, true);
        engine::SceneObject* copy = nullptr;
        if (!screen.copy.empty()) copy = &engine_.instantiate(at(screen.copy), &at(screen.into));
        // Texts that the game fills in later get a sample.
        app::forEachComponent(engine_, [](engine::Component& c) {
            if (auto* text = dynamic_cast<ui::Text*>(&c); text && text->text().empty())
                text->setText("关卡 88 解锁");
        });
        const std::vector<ui::UiQuad> quads = drawList_.build(engine_);
        const auto sprites = spritePictures();
        int checked = 0;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (!isText(quads[i], sprites)) continue;
            const Vec2 middle = centreOf(quads[i]);
            const bool covered =
                std::any_of(quads.begin() + static_cast<std::ptrdiff_t>(i) + 1, quads.end(),
                            [&](const ui::UiQuad& q) { return holds(q, middle); });
            if (covered) continue;
            double worst = 100.0;
            for (const Color world : {Color{0, 0, 0, 1}, Color{1, 1, 1, 1}}) {
                Color under = world;
                for (std::size_t j = 0; j < i; ++j)
                    if (holds(quads[j], middle) && !isText(quads[j], sprites))
                        under = over(colourAt(quads[j], middle), under);
                worst = std::min(worst, contrast(over(quads[i].color, under), under));
            }
            EXPECT_GE(worst, 4.5) << "text at (" << middle.x << ", " << middle.y
                                  << "):" << textsAt(middle);
            ++checked;
        }
        EXPECT_GT(checked, 0);
        if (copy) engine_.destroy(*copy);
        for (auto it = changed.rbegin(); it != changed.rend(); ++it)
            it->first->setActive(it->second);
    }
}

TEST_F(ReadableScreens, TheLevelGridsLocksLeaveEveryNumberClear) {
    engine_.startScene("menu");
    at("Canvas/Loading").setActive(false);
    at("Canvas/LevelPage").setActive(true);
    // Numbered as the menu numbers them, every level locked.
    for (int n = 1; n <= 180; ++n) {
        const std::string button = "Canvas/LevelPage/LevelHolder/Grid/Group" +
                                   std::to_string((n - 1) / 4 + 1) + "/Level" + std::to_string(n);
        at(button + "/Label").getComponent<ui::Text>()->setText(std::to_string(n));
    }
    const auto lock = at("Canvas/LevelPage/LevelHolder/Grid/Group1/Level1/Lock")
                          .getComponent<ui::Image>()
                          ->sprite()
                          ->picture();
    for (const Vec2 screen : {Vec2(1280, 720), Vec2(640, 360)}) {
        engine_.setScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
        const std::vector<ui::UiQuad> quads = drawList_.build(engine_);
        const auto sprites = spritePictures();
        std::vector<ui::UiQuad> locks;
        std::vector<ui::UiQuad> numbers;
        for (const ui::UiQuad& q : quads) {
            if (q.picture == lock) locks.push_back(q);
            if (isText(q, sprites)) numbers.push_back(q);
        }
        ASSERT_EQ(locks.size(), 180u);
        int covered = 0;
        for (const ui::UiQuad& number : numbers)
            for (const ui::UiQuad& l : locks) covered += overlap(number, l) ? 1 : 0;
        EXPECT_EQ(covered, 0) << "on a screen of " << screen.x << " x " << screen.y;
    }
}

TEST_F(ReadableScreens, TheRatePromptCoversTheButtonsOfTheCompletePageUnderIt) {
    engine_.startScene("Ingame_samba-1");
    for (const char* path :
         {"Canvas/LevelCompletePage", "AdService/Ratepopup", "AdService/Ratepopup/RatePrompt"})
        at(path).setActive(true);
    const ui::Rect panel =
        at("AdService/Ratepopup/RatePrompt/PopUp").getComponent<ui::RectTransform>()->screenRect();
    int buttons = 0;
    app::forEachComponent(at("Canvas/LevelCompletePage"), [&](engine::Component& c) {
        if (!dynamic_cast<ui::Button*>(&c) || !c.object().activeInHierarchy()) return;
        const ui::Rect r = c.object().getComponent<ui::RectTransform>()->screenRect();
        EXPECT_TRUE(panel.contains(r.min()) && panel.contains(r.max() - Vec2(0.01f)))
            << c.object().name() << " sticks out of the prompt";
        ++buttons;
    });
    EXPECT_GT(buttons, 0);
}

TEST_F(ReadableScreens, TheContinueBarShowsItsWholeLengthOnATrack) {
    engine_.startScene("Ingame_samba-1");
    at("Canvas/PreLevelFailPage").setActive(true);
    const auto* fill = at("Canvas/PreLevelFailPage/Fill").getComponent<ui::Image>();
    const ui::Rect bar = fill->object().getComponent<ui::RectTransform>()->screenRect();
    const std::vector<ui::UiQuad> quads = drawList_.build(engine_);
    const auto drawnFill = std::find_if(quads.begin(), quads.end(), [&](const ui::UiQuad& q) {
        return q.picture == fill->sprite()->picture() && q.color == fill->color();
    });
    ASSERT_NE(drawnFill, quads.end());
    // Under the fill, a rectangle of the bar's length and little more.
    const auto track = std::find_if(quads.begin(), drawnFill, [&](const ui::UiQuad& q) {
        return q.min.x <= bar.x && q.max.x >= bar.x + bar.width && q.min.y <= bar.y &&
               q.max.y >= bar.y + bar.height && q.max.x - q.min.x <= bar.width + 40.0f;
    });
    ASSERT_NE(track, drawnFill) << "no track under the bar";
    EXPECT_GE(contrast(fill->color(), track->color), 3.0) << "the fill stands out on it";
}

// The switch's look differs on and off by its words, not by its colour alone.
TEST_F(ReadableScreens, TheSoundSwitchSaysWhetherTheSoundIsOn) {
    engine_.startScene("menu");
    at("Canvas/Loading").setActive(false);
    const ui::Rect button = at("Canvas/Sound").getComponent<ui::RectTransform>()->screenRect();
    const auto topText = [&] {
        const std::vector<ui::UiQuad> quads = drawList_.build(engine_);
        const auto sprites = spritePictures();
        std::shared_ptr<const ui::Picture> top;
        for (const ui::UiQuad& q : quads) {
            const Vec2 middle = centreOf(q);
            if (!button.contains(middle)) continue;
            if (isText(q, sprites))
                top = q.picture;
            else if (q.color.a >= 1.0f && q.max.x - q.min.x >= button.width)
                top = nullptr;
        }
        return top;
    };
    engine::SceneObject& off = at("Canvas/Sound/SoundOff");
    off.setActive(false);
    const auto saysOn = topText();
    off.setActive(true);
    const auto saysOff = topText();
    ASSERT_TRUE(saysOn && saysOff) << "a word on the switch either way";
    EXPECT_NE(saysOn.get(), saysOff.get()) << "the same words on and off";
}

}  // namespace
