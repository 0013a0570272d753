#include "game/services/PromoApp.h"

#include <utility>

#include "engine/Engine.h"
#include "engine/FieldVisitor.h"
#include "engine/SceneObject.h"
#include "system/UrlOpener.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Sprite.h"

namespace game {

void PromoApp::reflect(engine::FieldVisitor& v) {
    v.field("_image", _image);
}

void PromoApp::Setup(std::shared_ptr<ui::Sprite> sprite, std::string url) {
    _url = std::move(url);
    if (_image) _image->setSprite(std::move(sprite));
    // The button lives on this component's own object, so it cannot outlive it.
    if (auto* button = object().getComponent<ui::Button>())
        button->addListener([this] { OnClick(); });
}

void PromoApp::OnClick() {
    engine().service<sys::UrlOpener>().open(_url, sys::UrlSource::RemoteFeed);
}

}  // namespace game
