/*
 * Opens the menu's garage, directly or after a short counting bar. Ronce is static and outlives
 * the scene, so it tells a first visit from a later one, while runOnce belongs to the instance and
 * makes the bar open the garage a single time. The tween feeds changeMotionBlur, which both draws
 * the bar and decides when to open.
 */
#include "game/menu/MenuLoading.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "game/menu/lvlSelection.h"
#include "game/play/SavedProgress.h"
#include "store/KeyValueStore.h"
#include "tween/Tweens.h"
#include "ui/Image.h"
#include "ui/Text.h"

namespace game {

void MenuLoading::reflect(engine::FieldVisitor& v) {
    v.field("MObj", MObj);
    v.field("Loadbar", Loadbar);
    v.field("loadingtxt", loadingtxt);
}

void MenuLoading::onCreate() {
    // Stands ahead of the early return, so it runs on later visits too.
    SavedProgress::initialiseFirstRun(engine().service<store::KeyValueStore>());
    if (Ronce) {
        if (lvlSelection* menu = MObj.get()) menu->PlayBtn();
        lvlSelection::IsInUpgrade = true;
        return;
    }
    Ronce = true;
    // The callback looks its Ref up for each value, so it does nothing once the component is gone.
    engine()
        .service<tween::Tweens>()
        .value(object(), 0.0f, 100.0f, kFirstVisitSeconds)
        .onUpdate([self = engine::Ref<MenuLoading>(this)](float value) {
            // The bar counts in whole numbers.
            if (MenuLoading* loading = self.get())
                loading->changeMotionBlur(static_cast<int>(value));
        });
}

void MenuLoading::changeMotionBlur(int newValue) {
    if (Loadbar) Loadbar->setFillAmount(static_cast<float>(newValue) * 0.01f);
    if (loadingtxt) loadingtxt->setText("加载.." + std::to_string(newValue) + "%");
    // 94.9 arrives as 94 and keeps waiting; 95 opens. The values after it still move the bar but
    // stop here.
    if (newValue <= kOpenAbove || !runOnce) return;
    runOnce = false;
    lvlSelection* menu = MObj.get();
    if (!menu) return;
    if (menu->loadingpg) menu->loadingpg->setActive(false);
    menu->PlayBtn();
}

}  // namespace game
