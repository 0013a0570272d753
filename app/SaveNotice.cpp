#include "SaveNotice.h"

#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "store/KeyValueStore.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace app {

namespace {

/// Above the game's pages and the ad page: nothing may hide it while it shows.
constexpr int kSortOrder = 1100;

}  // namespace

void SaveNotice::showIfNotSaving(engine::Engine& engine) {
    if (!engine.service<store::KeyValueStore>().file().empty()) return;
    engine::SceneObject& root = engine.createObject("SaveNotice");
    root.setActive(false);
    root.addComponent<ui::Canvas>().setSortOrder(kSortOrder);
    root.addComponent<SaveNotice>().build();
    engine.keepAcrossLoads(root);
    root.setActive(true);
}

void SaveNotice::build() {
    // Below the pages' titles, above their buttons: it hides no control while it shows.
    const engine::Vec2 topCentre{0.5f, 1.0f};
    engine::SceneObject& banner =
        ui::RectTransform::addElement(object(), "Banner", {400, 56}, {0, -150}, topCentre);
    auto& background = banner.addComponent<ui::Image>();
    background.setColor({0.62f, 0.1f, 0.07f, 1.0f});
    // It only tells: a press where it shows reaches what lies beneath.
    background.setRaycastTarget(false);
    engine::SceneObject& label =
        ui::RectTransform::addElement(banner, "Label", {400, 56}, {0, 0}, {0.5f, 0.5f});
    auto& text = label.addComponent<ui::Text>();
    text.setText(kText);
    text.setSize(30);
    text.setColor({1.0f, 1.0f, 1.0f, 1.0f});
}

void SaveNotice::onUpdate() {
    remaining_ -= engine().realFrameTime();
    if (remaining_ <= 1e-6) engine().destroy(object());
}

}  // namespace app
