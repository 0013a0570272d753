#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "ui/Picture.h"

namespace ui {
class Sprite;
}  // namespace ui

namespace game {

/// The pictures of one promotion feed. Each address is decoded once, however many entries
/// name it; all of them together decode at most kDecodedBytes, and each is kept only at the
/// size it is drawn at: a feed must not take the game's memory.
class FeedPictures {
public:
    static constexpr std::size_t kDecodedBytes = std::size_t{64} << 20;

    /// Pictures sent at most `maxSide` pixels a side, kept at most `drawn` pixels.
    FeedPictures(int maxSide, ui::Picture::Size drawn);

    /// Whether `url` was handled already: its sprite, or its failure, is known.
    bool has(const std::string& url) const;
    /// The sprite made for `url`; none when its picture did not arrive, did not decode or did
    /// not fit in what was left of the budget.
    std::shared_ptr<ui::Sprite> sprite(const std::string& url) const;
    /// Makes the sprite of the bytes downloaded from `url` (empty when the download failed) and
    /// keeps it for every later entry naming that address.
    std::shared_ptr<ui::Sprite> add(const std::string& url, std::string_view bytes);

private:
    std::shared_ptr<ui::Sprite> decode(std::string_view bytes);

    int maxSide_;
    ui::Picture::Size drawn_;
    std::size_t decodedBytes_ = 0;
    std::map<std::string, std::shared_ptr<ui::Sprite>> sprites_;
};

}  // namespace game
