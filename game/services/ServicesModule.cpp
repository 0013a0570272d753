#include "game/services/ServicesModule.h"

#include <nlohmann/json.hpp>

#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/StateValues.h"
#include "game/services/AdManager.h"
#include "game/services/RatePopHandler.h"
#include "game/services/ShowRewardedAdButton.h"

namespace game {

namespace {

using json = nlohmann::json;

/// A value of the live ad service, null without one.
template <class Read>
engine::StateValues::Reader ofAdManager(Read read) {
    return [read](engine::Engine& e) -> json {
        AdManager* service = e.findComponent<AdManager>();
        return service ? json(read(*service)) : json();
    };
}

}  // namespace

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
}

void describeServiceValues(engine::StateValues& values) {
    values.add("AdManager.Ratelvlnum", ofAdManager([](AdManager& s) { return s.Ratelvlnum; }));
    values.add("AdManager.Ratetext", ofAdManager([](AdManager& s) { return s.Ratetext; }));
    values.add("AdManager.Adsinpagesnum",
               ofAdManager([](AdManager& s) { return s.Adsinpagesnum; }));
    values.add("AdManager._rewardedUnitId",
               ofAdManager([](AdManager& s) { return s._rewardedUnitId; }));
    values.add("AdManager.Ratepopup", ofAdManager([](AdManager& s) {
                   return s.Ratepopup ? json(s.Ratepopup->activeInHierarchy()) : json();
               }));
}

}  // namespace game
