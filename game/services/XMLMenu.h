#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Sequence.h"
#include "ui/Picture.h"

namespace ui {
class Sprite;
}  // namespace ui

namespace game {

struct PromotionEntry;

/// The start-up scene's feed loader: downloads the promotion feed, stores its remote settings
/// on the ad service, and shows the promotion page or moves the game on to the menu.
class XMLMenu : public engine::Component {
public:
    /// Limits of the downloads: a server must not hold the start-up scene or its memory.
    static constexpr std::size_t kFeedBytes = std::size_t{1} << 20;
    static constexpr std::size_t kPictureBytes = std::size_t{8} << 20;
    static constexpr int kPictureSide = 4096;
    /// Entries shown at most: the row layout wraps and shrinks this many promotion buttons to
    /// stay on the page, each still large enough to read.
    static constexpr int kShownEntries = 6;
    static constexpr double kCloseButtonDelay = 4.0;

    /// The feed's address, from the build's settings.
    std::string _link;
    /// Template of one promotion button, carrying a PromoApp, a button and an image.
    engine::Ref<engine::SceneObject> _promoButton;
    /// The page's container of buttons.
    engine::Ref<engine::SceneObject> _parent;
    /// The promotion page.
    engine::Ref<engine::SceneObject> _menuadd;
    engine::Ref<engine::SceneObject> _closemenuadbutton;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;
    void onFirstFrame() override;

    /// Downloads the feed and hands it to ProcessXML.
    engine::Sequence Start();
    /// Applies each entry's settings, downloads the pictures of the shown ones, builds the page.
    engine::Sequence ProcessXML(std::string text);
    /// Shows the close button after four seconds.
    engine::Sequence CallClosebutton();
    /// Hides the page and moves on to the menu.
    void closemenuad();

private:
    void storeSettings(const PromotionEntry& entry);
    /// The size the button template draws its picture at, in pixels at the canvas's
    /// reference resolution.
    ui::Picture::Size drawnSize() const;
    void addButton(std::shared_ptr<ui::Sprite> sprite, const std::string& link);
    /// Logs "error" and moves on to the menu.
    void fail();
    void moveOn();
};

}  // namespace game
