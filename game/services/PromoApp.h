#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace ui {
class Image;
class Sprite;
}  // namespace ui

namespace game {

/// One button of the promotion page: shows a promoted app's picture and opens its link.
class PromoApp : public engine::Component {
public:
    engine::Ref<ui::Image> _image;
    /// Set by Setup.
    std::string _url;

    void reflect(engine::FieldVisitor& v) override;

    /// Takes the link and the picture (none leaves the button without one) and listens to the
    /// button on this object.
    void Setup(std::shared_ptr<ui::Sprite> sprite, std::string url);
    /// Opens the link; it came from the feed, so only http, https and market links open.
    void OnClick();
};

}  // namespace game
