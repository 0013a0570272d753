/*
 * Publishes the ads and outreach components to the engine by name. registerServices ties each
 * component type, and the operations callable on it, to strings, while describeServiceValues hands
 * over named readers for state of the ad service and the feed loader. A reader holds no component:
 * it searches the engine for one when it runs, so it follows whichever instance exists then and
 * yields JSON null when there is none.
 */
#include "game/services/ServicesModule.h"

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/StateValues.h"
#include "game/services/AdManager.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/KeepAcrossScenes.h"
#include "game/services/NotificationManager.h"
#include "game/services/PromoApp.h"
#include "game/services/RatePopHandler.h"
#include "game/services/ShowRewardedAdButton.h"
#include "game/services/XMLMenu.h"

namespace game {

namespace {

using json = nlohmann::json;

/// A value of the live ad service, null without one.
template <class Read>
engine::StateValues::Reader ofAdManager(Read read) {
    // The callable is captured by value, so the reader stays usable after this function returns.
    return [read](engine::Engine& e) -> json {
        AdManager* service = e.findComponent<AdManager>();
        // The parentheses matter for callables that already return json, such as those using
        // shown(): the value is passed through as it is, whereas braces could wrap it in a
        // one-element array.
        return service ? json(read(*service)) : json();
    };
}

/// A value of the live feed loader, null without one.
template <class Read>
engine::StateValues::Reader ofFeedLoader(Read read) {
    return [read](engine::Engine& e) -> json {
        XMLMenu* loader = e.findComponent<XMLMenu>();
        return loader ? json(read(*loader)) : json();
    };
}

// Has three outcomes: null for an empty reference, otherwise true or false, so a reference that
// was not set can be told from a hidden object.
json shown(const engine::Ref<engine::SceneObject>& object) {
    return object ? json(object->activeInHierarchy()) : json();
}

}  // namespace

// The strings repeat the members' exact spelling, "Notifcations" included. They are independent of
// the C++ names, so renaming a member does not change the name it is registered under.
void registerServices(engine::ComponentRegistry& registry) {
    registry.add<AdManager>("AdManager")
        .operation("ShowRewarded", &AdManager::ShowRewarded)
        .operation("RequestRewarded", &AdManager::RequestRewarded)
        .operation("RateUS", &AdManager::RateUS)
        .operation("Moregames", &AdManager::Moregames)
        .operation("Callnextscene", &AdManager::Callnextscene);
    registry.add<RatePopHandler>("RatePopHandler")
        .operation("Open", &RatePopHandler::Open)
        .operation("Close", &RatePopHandler::Close)
        .operation("StarClick", &RatePopHandler::StarClick)
        .operation("ThankYouClick", &RatePopHandler::ThankYouClick)
        .operation("RateClick", &RatePopHandler::RateClick);
    registry.add<ShowRewardedAdButton>("ShowRewardedAdButton")
        .operation("OnClick", &ShowRewardedAdButton::OnClick);
    registry.add<XMLMenu>("XMLMenu")
        .operation("ProcessXML", &XMLMenu::ProcessXML)
        .operation("CallClosebutton", &XMLMenu::CallClosebutton)
        .operation("closemenuad", &XMLMenu::closemenuad);
    registry.add<PromoApp>("PromoApp").operation("OnClick", &PromoApp::OnClick);
    registry.add<NotificationManager>("NotificationManager")
        .operation("Notifcations", &NotificationManager::Notifcations)
        .operation("SendNotification", &NotificationManager::SendNotification);
    registry.add<AnalyticsInit>("AnalyticsInit");
    registry.add<KeepAcrossScenes>("KeepAcrossScenes");
}

void describeServiceValues(engine::StateValues& values) {
    values.add("AdManager.Ratelvlnum", ofAdManager([](AdManager& s) { return s.Ratelvlnum; }));
    values.add("AdManager.Ratetext", ofAdManager([](AdManager& s) { return s.Ratetext; }));
    values.add("AdManager.Adsinpagesnum",
               ofAdManager([](AdManager& s) { return s.Adsinpagesnum; }));
    values.add("AdManager._rewardedUnitId",
               ofAdManager([](AdManager& s) { return s._rewardedUnitId; }));
    values.add("AdManager.Ratepopup", ofAdManager([](AdManager& s) { return shown(s.Ratepopup); }));
    values.add("XMLMenu._menuadd", ofFeedLoader([](XMLMenu& m) { return shown(m._menuadd); }));
    values.add("XMLMenu._closemenuadbutton",
               ofFeedLoader([](XMLMenu& m) { return shown(m._closemenuadbutton); }));
    // Counts the children of the container, whether or not addButton made them, and gives null
    // when no container is set. A container that starts empty reports 3 after three buttons are
    // added.
    values.add("XMLMenu.buttons", ofFeedLoader([](XMLMenu& m) -> json {
                   return m._parent ? json(m._parent->childCount()) : json();
               }));
}

}  // namespace game
