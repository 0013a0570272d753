/*
 * Runs the start-up promotion as a chain of sequences: Start downloads the feed and ProcessXML
 * walks its entries, storing settings, fetching pictures and adding buttons to the page. The other
 * way out is moveOn, which asks the ad service for the next scene; failures, entries not meant to
 * be shown and closing the page lead there.
 */
#include "game/services/XMLMenu.h"

#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "game/services/AdManager.h"
#include "game/services/FeedPictures.h"
#include "game/services/PromoApp.h"
#include "game/services/PromotionFeed.h"
#include "net/HttpClient.h"
#include "system/BuildSettings.h"
#include "ui/Image.h"
#include "ui/RectTransform.h"
#include "ui/Sprite.h"

namespace game {

namespace {

net::Options limitedTo(std::size_t bytes) {
    net::Options options;
    options.bodyLimit = bytes;
    return options;
}

}  // namespace

void XMLMenu::reflect(engine::FieldVisitor& v) {
    v.field("_promoButton", _promoButton);
    v.field("_parent", _parent);
    v.field("_menuadd", _menuadd);
    v.field("_closemenuadbutton", _closemenuadbutton);
}

void XMLMenu::onCreate() {
    _link = engine().service<sys::Build>().settings().feedUrl;
}

void XMLMenu::onFirstFrame() {
    start(Start());
}

engine::Sequence XMLMenu::Start() {
    const net::Response feed =
        co_await engine().service<net::HttpClient>().get(_link, limitedTo(kFeedBytes));
    if (!feed.ok()) {
        fail();
        co_return;
    }
    co_await ProcessXML(feed.body);
    engine::log("Loading Menu Ad");
}

// Takes the text by value so that the sequence owns it across its waits for downloads.
engine::Sequence XMLMenu::ProcessXML(std::string text) {
    const auto entries = PromotionFeed::parse(text);
    // A feed the game cannot read moves on like one it could not download.
    if (!entries || entries->empty()) {
        fail();
        co_return;
    }
    FeedPictures pictures(kPictureSide, drawnSize());
    int shown = 0;
    for (const std::optional<PromotionEntry>& entry : *entries) {
        if (!entry) {
            fail();
            continue;
        }
        // Settings are stored before the checks below, so hidden entries and those beyond the
        // sixth still apply theirs. Each readable entry overwrites the one before, and the last
        // one wins.
        storeSettings(*entry);
        if (entry->show != "1") {
            moveOn();
            continue;
        }
        if (shown == kShownEntries) continue;
        ++shown;
        // Entries that share a picture address can share one download.
        if (!pictures.has(entry->picture)) {
            const net::Response picture = co_await engine().service<net::HttpClient>().get(
                entry->picture, limitedTo(kPictureBytes));
            pictures.add(entry->picture, picture.ok() ? picture.body : std::string());
        }
        std::shared_ptr<ui::Sprite> sprite = pictures.sprite(entry->picture);
        // A picture that does not decode counts as one that did not arrive.
        if (!sprite) fail();
        // Each shown entry starts its own four-second wait without holding up the loop; the first
        // to end shows the button, and later ones repeat that.
        start(CallClosebutton());
        if (_menuadd) _menuadd->setActive(true);
        addButton(std::move(sprite), entry->link);
    }
}

engine::Sequence XMLMenu::CallClosebutton() {
    co_await engine::seconds(kCloseButtonDelay);
    if (_closemenuadbutton) _closemenuadbutton->setActive(true);
}

void XMLMenu::closemenuad() {
    if (_menuadd) _menuadd->setActive(false);
    moveOn();
}

void XMLMenu::storeSettings(const PromotionEntry& entry) {
    AdManager* service = AdManager::Instance();
    if (!service) return;
    service->Adsinpagesnum = entry.pages;
    service->Ratelvlnum = PromotionFeed::parseRateLevel(entry.rateLevel);
    service->Ratetext = entry.rateText;
}

// Sizes are rounded up so that the result is not smaller than the drawn area: 180.2 x 64 gives 181
// x 64. If the template, its PromoApp, the image or its rectangle is missing, the 4096 limit
// serves for both sides.
ui::Picture::Size XMLMenu::drawnSize() const {
    const PromoApp* app = _promoButton ? _promoButton->getComponent<PromoApp>() : nullptr;
    const ui::RectTransform* rect =
        app && app->_image ? app->_image->object().getComponent<ui::RectTransform>() : nullptr;
    if (!rect) return {kPictureSide, kPictureSide};
    return {static_cast<int>(std::ceil(rect->size().x)),
            static_cast<int>(std::ceil(rect->size().y))};
}

void XMLMenu::addButton(std::shared_ptr<ui::Sprite> sprite, const std::string& link) {
    if (!_promoButton) return;
    engine::SceneObject& copy = engine().instantiate(*_promoButton, _parent.get());
    if (auto* app = copy.getComponent<PromoApp>()) app->Setup(std::move(sprite), link);
}

void XMLMenu::fail() {
    engine::log("error");
    moveOn();
}

// Without an ad service there is nothing to ask, and the current scene stays.
void XMLMenu::moveOn() {
    if (AdManager* service = AdManager::Instance()) service->Callnextscene();
}

}  // namespace game
