/*
 * Turns downloaded picture bytes into sprites and remembers the result for each address, failures
 * included. A failure is stored as a null sprite, so has still reports the address as handled.
 * Decoding draws on one running budget shared by the whole feed.
 */
#include "game/services/FeedPictures.h"

#include <optional>
#include <span>
#include <utility>

#include "ui/Sprite.h"

namespace game {

namespace {

constexpr float kPixelsPerUnit = 100.0f;

}  // namespace

FeedPictures::FeedPictures(int maxSide, ui::Picture::Size drawn)
    : maxSide_(maxSide), drawn_(drawn) {}

bool FeedPictures::has(const std::string& url) const {
    return sprites_.contains(url);
}

std::shared_ptr<ui::Sprite> FeedPictures::sprite(const std::string& url) const {
    const auto known = sprites_.find(url);
    return known == sprites_.end() ? nullptr : known->second;
}

std::shared_ptr<ui::Sprite> FeedPictures::add(const std::string& url, std::string_view bytes) {
    std::shared_ptr<ui::Sprite> made = decode(bytes);
    // A second call for the same address would decode and charge again, so callers ask has first.
    sprites_[url] = made;
    return made;
}

std::shared_ptr<ui::Sprite> FeedPictures::decode(std::string_view bytes) {
    const auto data = std::as_bytes(std::span(bytes.data(), bytes.size()));
    // The header tells what decoding would take before any of it is spent.
    const std::optional<ui::Picture::Size> size = ui::Picture::measure(data);
    // Comparing with the remainder avoids overflow in a sum. With 60 MiB spent, a 5 MiB picture is
    // refused, yet a later one of 3 MiB still fits.
    if (!size || size->bytes() > kDecodedBytes - decodedBytes_) return nullptr;
    std::shared_ptr<ui::Picture> decoded = ui::Picture::decode(data, nullptr, maxSide_);
    if (!decoded) return nullptr;
    decodedBytes_ += size->bytes();
    std::shared_ptr<ui::Picture> picture = ui::Picture::fitWithin(std::move(decoded), drawn_);
    if (!picture) return nullptr;
    const ui::Rect whole{0.0f, 0.0f, static_cast<float>(picture->width()),
                         static_cast<float>(picture->height())};
    return ui::Sprite::make(std::move(picture), whole, {0.5f, 0.5f}, kPixelsPerUnit);
}

}  // namespace game
