/*
 * Runs the rate prompt from its hidden start to the stored answer and implements the event that
 * announces it. Open resets the view, a star click chooses which answer button shows, and either
 * answer is stored, announced and followed by closing. A published subscriber list is never
 * edited: each change copies it, alters the copy and swaps that in.
 */
#include "game/services/RatePopHandler.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Instance.h"
#include "game/play/SavedProgress.h"
#include "game/services/AdManager.h"
#include "store/KeyValueStore.h"
#include "system/BuildSettings.h"
#include "system/UrlOpener.h"
#include "tween/Tweens.h"
#include "ui/Text.h"

namespace game {

namespace {

// An unset reference is skipped, so a prompt without one of its stars or buttons still works.
void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* o = object.get()) o->setActive(active);
}

}  // namespace

RatePopHandler::SuccessEvent RatePopHandler::RateSuccessCallBack;

RatePopHandler::SuccessEvent::Handle RatePopHandler::SuccessEvent::subscribe(
    RateSuccessCheck handler) {
    // Taken once, outside the loop, so retries keep the same handle. The first one is 1, which
    // leaves 0 free to name none.
    const Handle handle = nextHandle_.fetch_add(1);
    auto current = snapshot();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        next->push_back({handle, handler});
        // A failed exchange loads the latest list into current, and the next pass copies that, so
        // another thread's change is not lost. The handler is copied rather than moved because the
        // pass may repeat.
        if (list_.compare_exchange_weak(current, std::move(next))) return handle;
    }
}

void RatePopHandler::SuccessEvent::unsubscribe(Handle handle) {
    auto current = snapshot();
    for (;;) {
        auto next = std::make_shared<List>(*current);
        std::erase_if(*next, [handle](const Subscriber& s) { return s.handle == handle; });
        // Equal sizes mean the handle was not found, so nothing is published.
        if (next->size() == current->size()) return;
        if (list_.compare_exchange_weak(current, std::move(next))) return;
    }
}

std::shared_ptr<const RatePopHandler::SuccessEvent::List> RatePopHandler::SuccessEvent::snapshot()
    const {
    // The standard library's plain load releases its internal lock without ordering, so a
    // later swap on another thread races with the read. A compare against none, which the list
    // never is, fails and hands back the current list with full ordering.
    std::shared_ptr<const List> seen;
    list_.compare_exchange_strong(seen, nullptr);
    return seen;
}

bool RatePopHandler::SuccessEvent::hasSubscribers() const {
    return !snapshot()->empty();
}

void RatePopHandler::SuccessEvent::raise() const {
    // Holding this list lets handlers subscribe or unsubscribe during the loop. One removed
    // meanwhile is still called in this round, so what it captures must stay valid until then.
    const auto subscribers = snapshot();
    for (const auto& s : *subscribers) s.handler();
}

void RatePopHandler::reflect(engine::FieldVisitor& v) {
    v.field("PopUp", PopUp);
    v.field("FillStars", FillStars);
    v.field("RateBtn", RateBtn);
    v.field("ThankYouBtn", ThankYouBtn);
    v.field("Desc", Desc);
}

void RatePopHandler::onCreate() {
    // The prompt hides itself right away, so other code reaches it through instance to open it.
    engine::registerInstance(instance, *this, engine::RegistrationPolicy::LastCreatedWins);
    object().setActive(false);
}

void RatePopHandler::Open() {
    object().setActive(true);
    for (const auto& star : FillStars) setActive(star, false);
    setActive(ThankYouBtn, false);
    setActive(RateBtn, false);
    if (AdManager* ads = AdManager::Instance(); ads && Desc) Desc->setText(ads->Ratetext);
    engine::SceneObject* panel = PopUp.get();
    if (!panel) return;
    const engine::Vec3 rest{0.0f, 0.0f, 0.0f};
    panel->transform().setLocalPosition({0.0f, kDropHeight, 0.0f});
    engine()
        .service<tween::Tweens>()
        .moveLocal(*panel, rest, kDropSeconds)
        .ease(tween::Ease::Spring);
}

void RatePopHandler::Close() {
    object().setActive(false);
}

void RatePopHandler::StarClick(int StarCount) {
    setActive(RateBtn, false);
    setActive(ThankYouBtn, false);
    // A count of 3 lights entries 0, 1 and 2; a count above the list's size lights them all.
    for (std::size_t i = 0; i < FillStars.size(); ++i)
        setActive(FillStars[i], static_cast<int>(i) < StarCount);
    // Four stars show RateBtn, three show ThankYouBtn. Both were hidden above, so changing the
    // pick never leaves the two showing together.
    setActive(StarCount > 3 ? RateBtn : ThankYouBtn, true);
}

void RatePopHandler::ThankYouClick() {
    // Stored before the event is raised, so the answer is already recorded when subscribers run.
    storeAnswer();
    RateSuccessCallBack.raise();
    Close();
}

void RatePopHandler::RateClick() {
    storeAnswer();
    const auto& package = engine().service<sys::Build>().settings().packageIdentifier;
    engine().service<sys::UrlOpener>().open("market://details?id=" + package,
                                            sys::UrlSource::StoreLinks);
    RateSuccessCallBack.raise();
    Close();
}

void RatePopHandler::storeAnswer() {
    SavedProgress::markRated(engine().service<store::KeyValueStore>());
}

}  // namespace game
