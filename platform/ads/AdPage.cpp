/*
 * Builds the ad page in code, counts it down in real time and reports to the network. open fills
 * in the page's fields before build, which shows the remaining time at once. When the countdown
 * ends, onUpdate has the reward paid through pageWatched; the page then waits for its button,
 * whose close() calls pageClosed and destroys the page.
 */
#include "ads/AdPage.h"

#include <cmath>
#include <string>
#include <utility>

#include "ads/AdNetwork.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Text.h"

namespace ads {

namespace {

/// Over every page of the game.
constexpr int kSortOrder = 1000;

ui::Text& label(engine::SceneObject& o, std::string text, int size) {
    auto& t = o.addComponent<ui::Text>();
    t.setText(std::move(text));
    t.setSize(size);
    t.setColor({1.0f, 1.0f, 1.0f, 1.0f});
    return t;
}

}  // namespace

void AdPage::open(engine::Engine& engine, AdNetwork& network, std::shared_ptr<RewardedAd> ad,
                  double seconds) {
    engine::SceneObject& root = engine.createObject("AdPage");
    root.setActive(false);
    auto& page = root.addComponent<AdPage>();
    page.network_ = &network;
    page.ad_ = std::move(ad);
    page.remaining_ = seconds;
    root.addComponent<ui::Canvas>().setSortOrder(kSortOrder);
    page.build();
    engine.keepAcrossLoads(root);
    root.setActive(true);
}

void AdPage::build() {
    engine::SceneObject& root = object();
    engine::SceneObject& cover =
        ui::RectTransform::addElement(root, "Cover", {0.0f, 0.0f}, {0.0f, 0.0f});
    auto& coverRect = *cover.getComponent<ui::RectTransform>();
    // Anchored from corner to corner, so the cover, given a size of zero, stretches with the page.
    coverRect.setAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    cover.addComponent<ui::Image>().setColor({0.02f, 0.02f, 0.05f, 0.97f});
    label(ui::RectTransform::addElement(root, "Title", {900, 120}, {0, 120}), "广告", 72);
    countdown_ =
        &label(ui::RectTransform::addElement(root, "Countdown", {900, 80}, {0, -40}), "", 36);
    engine::SceneObject& close =
        ui::RectTransform::addElement(root, "Close", {200, 80}, {-130, -70}, {1.0f, 1.0f});
    close.addComponent<ui::Image>().setColor({0.35f, 0.35f, 0.4f, 1.0f});
    // Qualified because the local variable `close` hides the method's name here.
    close.addComponent<ui::Button>().addListener([this] { AdPage::close(); });
    closeLabel_ =
        &label(ui::RectTransform::addElement(close, "Label", {200, 80}, {0, 0}), "跳过", 32);
    showRemaining();
}

void AdPage::onUpdate() {
    // The page stays open after the reward; without this return each later frame would pay it
    // again.
    if (watched_) return;
    remaining_ -= engine().realFrameTime();
    if (remaining_ > 0.0) return showRemaining();
    remaining_ = 0.0;
    watched_ = true;
    network_->pageWatched(ad_);
    if (countdown_) countdown_->setText("已获得奖励");
    if (closeLabel_) closeLabel_->setText("关闭");
}

void AdPage::close() {
    // Hands the ad over and leaves ad_ empty, so this is meant to run once per page.
    network_->pageClosed(std::move(ad_));
    engine().destroy(object());
}

// Rounds up, so 4.2 seconds left reads 5. With 3.0000001 left, taking off 1e-6 first gives 3,
// where rounding up alone would give 4.
void AdPage::showRemaining() {
    // Whole seconds still to watch; a frame's rounding must not show one second too many.
    const int seconds = static_cast<int>(std::ceil(remaining_ - 1e-6));
    if (countdown_) countdown_->setText("看完视频可获得奖励: " + std::to_string(seconds) + " 秒");
}

}  // namespace ads
