/*
 * Runs the timed offer to continue after a failure. Open starts a countdown and a fill animation
 * of the same length; when the countdown ends, CallFail closes the popup and has GameController
 * show the fail page. CountinueSuccess stops the countdown and asks for a rewarded ad; gameresume
 * then puts the car back, while continueNotPaid lets the failure happen.
 */
#include "game/play/failwatch.h"

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "engine/SceneObject.h"
#include "game/play/GameController.h"
#include "game/services/AdManager.h"
#include "game/vehicle/CarHandler.h"
#include "tween/Tweens.h"
#include "ui/Image.h"

namespace game {

void failwatch::reflect(engine::FieldVisitor& v) {
    v.field("FIllImage", FIllImage);
}

void failwatch::onCreate() {
    resumegame = false;
    engine::registerInstance(mee, *this, engine::RegistrationPolicy::LastCreatedWins);
}

void failwatch::Open() {
    RunFail = false;
    CanMakeFail = true;
    // Scheduled by name so that CountinueSuccess can cancel it.
    schedule("CallFail", kOfferSeconds, [this] { CallFail(); });
    ui::Image* fill = FIllImage.get();
    if (!fill) return;
    engine()
        .service<tween::Tweens>()
        .value(fill->object(), kFillFrom, 1.0f, kOfferSeconds)
        .realTime()
        .onUpdate([self = engine::Ref<failwatch>(this)](float value) {
            if (failwatch* popup = self.get()) popup->Updateval(value);
        });
}

void failwatch::Updateval(float _val) {
    if (ui::Image* fill = FIllImage.get()) fill->setFillAmount(_val);
}

void failwatch::CallFail() {
    // RunFail limits each offer to one failure.
    if (RunFail || !CanMakeFail) return;
    RunFail = true;
    object().setActive(false);
    // Started on the controller because this popup has just been switched off.
    if (GameController* controller = GameController::Instance())
        controller->start(controller->ShowFailPage(0.0f));
}

void failwatch::CountinueSuccess() {
    engine().setTimeScale(1.0);
    object().setActive(false);
    CanMakeFail = false;
    cancelScheduled("CallFail");
    resumegame = true;
    if (AdManager* ads = AdManager::Instance()) ads->ShowRewarded();
}

void failwatch::continueNotPaid() {
    resumegame = false;
    // CountinueSuccess cleared this, and CallFail would return early without it.
    CanMakeFail = true;
    CallFail();
}

void failwatch::gameresume() {
    resumegame = false;
    CarHandler::Infaill = false;
    if (GameController* controller = GameController::Instance()) controller->SuccessEvent();
}

}  // namespace game
