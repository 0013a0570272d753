// Pictures decoded from PNG and JPEG files and bytes, and sprites made from them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "UiFixture.h"
#include "engine/Engine.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"

namespace {

using Bytes = std::vector<std::byte>;

Bytes readContent(const std::string& path) {
    std::ifstream in(std::string(STUNTCAR_TEST_CONTENT_DIR) + "/" + path, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
    Bytes bytes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
    return bytes;
}

Bytes bytesOf(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

/// A PNG signature and header claiming `width` x `height` pixels, with no picture data: the
/// size is read from the header alone.
Bytes pngHeader(std::uint32_t width, std::uint32_t height) {
    Bytes b =
        bytesOf({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    for (std::uint32_t v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            b.push_back(static_cast<std::byte>((v >> shift) & 0xFF));
    const Bytes rest = bytesOf({8, 6, 0, 0, 0, 0, 0, 0, 0});  // 8-bit RGBA, then the CRC
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

std::array<int, 4> pixelAt(const ui::Picture& p, int x, int y) {
    const auto i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width()) +
                    static_cast<std::size_t>(x)) *
                   4;
    return {p.pixels()[i], p.pixels()[i + 1], p.pixels()[i + 2], p.pixels()[i + 3]};
}

TEST(Picture, DecodesPngRowsFromTheBottom) {
    const auto picture = ui::Picture::decode(readContent("ui/tiny.png"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 3);
    EXPECT_EQ(picture->height(), 2);
    ASSERT_EQ(picture->pixels().size(), 3u * 2u * 4u);
    // The file's top row is red, green, blue; its bottom row white, black, clear brown.
    EXPECT_EQ(pixelAt(*picture, 0, 1), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*picture, 2, 1), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(*picture, 0, 0), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(pixelAt(*picture, 2, 0), (std::array<int, 4>{128, 64, 32, 0}));
}

TEST(Picture, DecodesJpegAsOpaqueRgba) {
    const auto picture = ui::Picture::decode(readContent("ui/tiny.jpg"));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 8);
    EXPECT_EQ(picture->height(), 8);
    // An 8 x 8 field of (200, 40, 40); JPEG is lossy.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const auto px = pixelAt(*picture, x, y);
            EXPECT_NEAR(px[0], 200, 8);
            EXPECT_NEAR(px[1], 40, 8);
            EXPECT_NEAR(px[2], 40, 8);
            EXPECT_EQ(px[3], 255);
        }
    }
}

TEST(Picture, RefusesBadTruncatedAndOversizedPictures) {
    const Bytes png = readContent("ui/tiny.png");
    const Bytes jpeg = readContent("ui/tiny.jpg");
    const auto cut = [](const Bytes& b, std::size_t n) {
        return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
    };
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"nothing", {}, "not a PNG or JPEG"},
        {"a GIF", bytesOf({'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}),
         "not a PNG or JPEG"},
        {"PNG cut in its header", cut(png, 20), "bad picture header"},
        {"PNG cut in its data", cut(png, 50), "cannot decode"},
        {"JPEG cut in its header", cut(jpeg, 100), "bad picture header"},
        {"JPEG cut in its data", cut(jpeg, jpeg.size() - 10), "cannot decode"},
        {"wider than the side limit", pngHeader(ui::Picture::kMaxSide + 1, 1), "too large"},
        {"more pixels than the limit", pngHeader(5000, 5000), "too large"},
        {"absurd size (the decoder refuses it too)", pngHeader(100000, 100000), ""},
    };
    for (const Case& k : cases) {
        std::string why;
        EXPECT_EQ(ui::Picture::decode(k.bytes, &why), nullptr) << k.what;
        EXPECT_THAT(why, testing::HasSubstr(k.reason)) << k.what;
    }
}

TEST(Picture, CallersMayAskForASmallerSideLimit) {
    std::string why;
    EXPECT_EQ(ui::Picture::decode(pngHeader(4097, 2), &why, 4096), nullptr);
    EXPECT_THAT(why, testing::HasSubstr("too large"));
    EXPECT_NE(ui::Picture::decode(readContent("ui/tiny.png"), nullptr, 8), nullptr);
}

class PictureFiles : public ui_testing::UiFixture {};

TEST_F(PictureFiles, TruncatedFileFailsToLoadWithItsReason) {
    try {
        engine_.assets().load<ui::Picture>("ui/truncated.png");
        FAIL() << "loaded a truncated picture";
    } catch (const engine::AssetError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("cannot decode"));
    }
    EXPECT_THROW(engine_.assets().load<ui::Sprite>("ui/truncated.png"), engine::AssetError);
}

TEST_F(PictureFiles, SpriteFromAFileCoversThePictureAroundItsCentre) {
    const auto sprite = engine_.assets().load<ui::Sprite>("ui/tiny.jpg");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect(), (ui::Rect{0, 0, 8, 8}));
    EXPECT_EQ(sprite->pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->picture()->width(), 8);
    EXPECT_EQ(engine_.assets().load<ui::Sprite>("ui/tiny.jpg"), sprite) << "loaded once, shared";
}

TEST_F(PictureFiles, SpriteMadeAtRunTimeMustLieInsideItsPicture) {
    const auto picture = engine_.assets().load<ui::Picture>("ui/tiny.png");
    const auto top = ui::Sprite::make(picture, {0, 1, 3, 1}, {0, 0}, 32);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->picture(), picture);
    EXPECT_EQ(top->pixelsPerUnit(), 32.0f);
    EXPECT_EQ(ui::Sprite::make(picture, {1, 0, 3, 2}, {0, 0}, 100), nullptr) << "past the right";
    EXPECT_EQ(ui::Sprite::make(picture, {0, 0, 0, 2}, {0, 0}, 100), nullptr) << "empty";
    EXPECT_EQ(ui::Sprite::make(picture, {0, 0, 3, 2}, {0, 0}, 0), nullptr) << "no pixels per unit";
    EXPECT_EQ(ui::Sprite::make(nullptr, {0, 0, 1, 1}, {0, 0}, 100), nullptr) << "no picture";
}

}  // namespace
