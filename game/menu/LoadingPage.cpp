#include "game/menu/LoadingPage.h"

#include <string>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "game/menu/MenuLoading.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace game {

void LoadingPage::reflect(engine::FieldVisitor& v) {
    v.field("_ProgressBarSlider", _ProgressBarSlider);
    v.field("txt_Loading1", txt_Loading1);
}

void LoadingPage::onFirstFrame() {
    schedule("RequestToLoadNextScene", kWaitBeforeLoad, [this] { RequestToLoadNextScene(); });
    if (_ProgressBarSlider) _ProgressBarSlider->setFillAmount(0.0f);
    if (txt_Loading1) txt_Loading1->setText("加载..");
}

void LoadingPage::RequestToLoadNextScene() {
    start(ieRequestToLoadNextScene());
}

engine::Sequence LoadingPage::ieRequestToLoadNextScene() {
    _async = engine().loadSceneAsync(MenuLoading::LoadNextScene);
    co_await *_async;
    if (_async->isFailed()) leaveFailedLoad();
}

void LoadingPage::leaveFailedLoad() {
    const std::string& scene = MenuLoading::LoadNextScene;
    engine::log("loading " + scene + " failed: " + _async->failure());
    // The menu is where a failed load goes back to: when it is the menu that failed, staying
    // here is the only way not to try it again and again.
    if (scene == MenuLoading::MenuScene) return;
    engine().loadScene(MenuLoading::MenuScene);
}

void LoadingPage::onUpdate() {
    if (!_async || !_ProgressBarSlider) return;
    // The bar reads back within 0..1, so the text never shows more than 100.
    _ProgressBarSlider->setFillAmount(_async->progress() + 0.1f);
    const auto percent = static_cast<int>(_ProgressBarSlider->fillAmount() * 100.0f);
    if (txt_Loading1) txt_Loading1->setText("加载" + std::to_string(percent) + " %");
}

void LoadingPage::changeMotionBlur(int newValue) {
    if (_ProgressBarSlider) _ProgressBarSlider->setFillAmount(static_cast<float>(newValue) * 0.01f);
    if (txt_Loading1) txt_Loading1->setText("加载.." + std::to_string(newValue) + "%");
}

}  // namespace game
