// Pictures decoded from PNG and JPEG files and bytes, damaged ones refused, pictures scaled
// down to fit, and sprites made from them.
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
#include "support/PictureBytes.h"
#include "ui/Picture.h"
#include "ui/Sprite.h"

namespace {

using testing_support::Bytes;
using testing_support::pngHeader;

// Reads a test content file whole, in binary mode so that no byte is translated. A file that
// cannot be opened gives an empty result, not an error, and shows up later as a failed decode.
Bytes readContent(const std::string& path) {
    std::ifstream in(std::string(STUNTCAR_TEST_CONTENT_DIR) + "/" + path, std::ios::binary);
    const std::vector<char> chars{std::istreambuf_iterator<char>(in), {}};
    Bytes bytes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i) bytes[i] = static_cast<std::byte>(chars[i]);
    return bytes;
}

// Lets characters and numbers stand in one list; each value is cut to its low eight bits.
Bytes bytesOf(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values) bytes.push_back(static_cast<std::byte>(v));
    return bytes;
}

// Reads one pixel with y counted from the bottom, as pictures store their rows. In a picture 3
// wide, (2, 1) starts at byte (1 * 3 + 2) * 4 = 20. The result holds ints so that failures print
// numbers, not characters. There is no bounds check: callers check the picture's size first.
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
    // The colour under an alpha of 0 has to come back unchanged: it is neither cleared nor
    // multiplied by the alpha.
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
            // Exact, unlike the colours: JPEG has no alpha, so the decoder fills it in.
            EXPECT_EQ(px[3], 255);
        }
    }
}

/// Four distinct pixels a row, three rows, one of them half transparent.
testing_support::Pixels pattern() {
    // Red depends on x alone and green on y alone, so a flipped row, a mirrored column or swapped
    // axes would give a different pixel. The largest values, 180 and 200, fit in a byte.
    testing_support::Pixels p{4, 3, {}};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            p.rgba.insert(p.rgba.end(),
                          {static_cast<std::uint8_t>(60 * x), static_cast<std::uint8_t>(100 * y), 7,
                           static_cast<std::uint8_t>(y == 1 ? 128 : 255)});
    return p;
}

TEST(Picture, MadePngComesBackPixelForPixelWithRowsFromTheBottom) {
    const testing_support::Pixels made = pattern();
    const auto picture = ui::Picture::decode(testing_support::pngOf(made));
    ASSERT_NE(picture, nullptr);
    ASSERT_EQ(picture->width(), 4);
    ASSERT_EQ(picture->height(), 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            const auto i = static_cast<std::size_t>(((2 - y) * 4 + x) * 4);  // file row 2 - y
            EXPECT_EQ(pixelAt(*picture, x, y),
                      (std::array<int, 4>{made.rgba[i], made.rgba[i + 1], made.rgba[i + 2],
                                          made.rgba[i + 3]}))
                << x << ", " << y;
        }
    }
}

TEST(Picture, MadeJpegComesBackCloseWithItsTopRowsOnTop) {
    testing_support::Pixels made = testing_support::filled(16, 16, 220, 30, 30);
    // Rows run from the top here, so the second half of the bytes is the lower eight rows. The
    // loop starts on a red byte and steps by whole pixels.
    for (std::size_t i = made.rgba.size() / 2; i < made.rgba.size(); i += 4) {
        made.rgba[i] = 30;  // the bottom half is blue
        made.rgba[i + 2] = 220;
    }
    const auto picture = ui::Picture::decode(testing_support::jpegOf(made));
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 16);
    // Row 13 from the bottom lies in the upper half and row 2 in the lower. Both are well away
    // from the colour edge in the middle, where the lossy coding blurs most.
    const auto top = pixelAt(*picture, 3, 13);
    const auto bottom = pixelAt(*picture, 3, 2);
    EXPECT_NEAR(top[0], 220, 8);
    EXPECT_NEAR(top[2], 30, 8);
    EXPECT_NEAR(bottom[0], 30, 8);
    EXPECT_NEAR(bottom[2], 220, 8);
    EXPECT_EQ(bottom[3], 255);
}

/// `bytes` with the byte at `at` (from the end when negative) changed.
Bytes flipped(Bytes bytes, std::ptrdiff_t at) {
    // -1 means the last byte. The position must lie inside the bytes, as it is not checked; the
    // XOR with a nonzero mask makes sure that the byte really changes.
    const std::ptrdiff_t i = at < 0 ? static_cast<std::ptrdiff_t>(bytes.size()) + at : at;
    bytes[static_cast<std::size_t>(i)] ^= std::byte{0x5A};
    return bytes;
}

// Keeps the first n bytes; n must not exceed the size, or the range would run past the end.
Bytes cut(const Bytes& b, std::size_t n) {
    return Bytes(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(n));
}

TEST(Picture, DamagedMadePicturesAreRefusedWithTheirReason) {
    // Fills every channel, alpha included, with varied values up to 250, so the encoded files
    // carry more pixel data than a flat colour would.
    const testing_support::Pixels noisy = [] {
        testing_support::Pixels p = testing_support::filled(64, 64, 0, 0, 0);
        for (std::size_t i = 0; i < p.rgba.size(); ++i)
            p.rgba[i] = static_cast<std::uint8_t>((i * 7919) % 251);
        return p;
    }();
    const Bytes png = testing_support::pngOf(noisy);
    const Bytes jpeg = testing_support::jpegOf(noisy);
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // The reasons tell the stages apart. Byte 18 of a PNG belongs to the width in its header
    // chunk, which has its own checksum, so the damage is found there. The 5000 x 5000 entry is a
    // header alone: "too large", not "cannot decode", shows that the size is judged before any
    // pixel data is read. A JPEG that lacks just its two-byte end marker is refused too.
    const Case cases[] = {
        {"PNG cut in its pixel data", cut(png, png.size() / 2), "cannot decode"},
        {"PNG cut near its end", cut(png, png.size() - 40), "cannot decode"},
        {"PNG with a changed header byte (its checksum fails)", flipped(png, 18),
         "bad picture header"},
        {"PNG claiming a size beyond the limit", pngHeader(5000, 5000), "too large"},
        {"JPEG cut in its pixel data", cut(jpeg, jpeg.size() / 2), "cannot decode"},
        {"JPEG without its end marker", cut(jpeg, jpeg.size() - 2), "cannot decode"},
        {"JPEG cut in its header", cut(jpeg, 30), "bad picture header"},
    };
    for (const Case& k : cases) {
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the check.
        std::string why;
        EXPECT_EQ(ui::Picture::decode(k.bytes, &why), nullptr) << k.what;
        EXPECT_THAT(why, testing::HasSubstr(k.reason)) << k.what;
    }
}

TEST(Picture, TheHeaderTellsTheSizeWithoutDecoding) {
    // The header alone is enough to measure, with no pixel data behind it; bytes() is the decoded
    // size at four bytes a pixel, here 60,000,000.
    const auto png = ui::Picture::measure(pngHeader(5000, 3000));
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 5000);
    EXPECT_EQ(png->bytes(), std::size_t{5000} * 3000 * 4);
    const Bytes whole = testing_support::jpegOf(testing_support::filled(40, 24, 9, 9, 9));
    // Decoding refuses a JPEG cut like this, but the size stands in its header and can still be
    // read.
    const auto jpeg = ui::Picture::measure(cut(whole, whole.size() - 4));  // data cut off
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->height, 24);
    std::string why;
    EXPECT_FALSE(ui::Picture::measure(bytesOf({'G', 'I', 'F', '8'}), &why));
    EXPECT_THAT(why, testing::HasSubstr("not a PNG or JPEG"));
}

TEST(Picture, ALargePictureIsScaledDownToFitKeepingItsShapeAndColours) {
    // Left half red, right half blue, 400 x 200, into 100 x 100.
    testing_support::Pixels made = testing_support::filled(400, 200, 255, 0, 0);
    // i / 4 is the pixel number and its remainder by 400 the column. Swapping red and blue in
    // columns from 200 on turns that half blue.
    for (std::size_t i = 0; i < made.rgba.size(); i += 4)
        if ((i / 4) % 400 >= 200) std::swap(made.rgba[i], made.rgba[i + 2]);
    const auto large = ui::Picture::decode(testing_support::pngOf(made));
    // The tighter side decides: 100 / 400 = 0.25 against 100 / 200 = 0.5, so both sides are scaled
    // by 0.25, giving 100 x 50.
    const auto small = ui::Picture::fitWithin(large, {100, 100});
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->width(), 100);
    EXPECT_EQ(small->height(), 50);
    EXPECT_EQ(small->pixels().size(), 100u * 50u * 4u);
    // Both samples are 40 pixels from the border between the halves at x 50, so only one colour
    // goes into each and the values can be compared exactly.
    EXPECT_EQ(pixelAt(*small, 10, 25), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(*small, 90, 25), (std::array<int, 4>{0, 0, 255, 255}));
    // Compares pointers: a picture that already fits comes back as the same object, not as a copy.
    EXPECT_EQ(ui::Picture::fitWithin(small, {100, 100}), small) << "one that fits is kept";
}

TEST(Picture, RefusesBadTruncatedAndOversizedPictures) {
    const Bytes png = readContent("ui/tiny.png");
    const Bytes jpeg = readContent("ui/tiny.jpg");
    struct Case {
        const char* what;
        Bytes bytes;
        const char* reason;
    };
    // The cut lengths follow the format and the content files. A PNG's signature and header chunk
    // take 33 bytes, so 20 ends inside the header and 50 past it. The picture one pixel high has
    // few pixels, so it is the side limit that refuses it. Replacing tiny.jpg may move the point
    // where its header ends.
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
    // The third argument replaces the default side limit; 4097 is one past the limit asked for.
    EXPECT_EQ(ui::Picture::decode(pngHeader(4097, 2), &why, 4096), nullptr);
    EXPECT_THAT(why, testing::HasSubstr("too large"));
    // The reason is optional: a null pointer may be passed when the caller does not want it.
    EXPECT_NE(ui::Picture::decode(readContent("ui/tiny.png"), nullptr, 8), nullptr);
}

class PictureFiles : public ui_testing::UiFixture {};

TEST_F(PictureFiles, TruncatedFileFailsToLoadWithItsReason) {
    // Caught by hand and not with EXPECT_THROW, because the message has to carry the decoder's
    // reason on to whoever loads the asset.
    try {
        engine_.assets().load<ui::Picture>("ui/truncated.png");
        FAIL() << "loaded a truncated picture";
    } catch (const engine::AssetError& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("cannot decode"));
    }
    // Loading a sprite from the same file goes through its picture, so it fails with the same type
    // of error.
    EXPECT_THROW(engine_.assets().load<ui::Sprite>("ui/truncated.png"), engine::AssetError);
}

TEST_F(PictureFiles, SpriteFromAFileCoversThePictureAroundItsCentre) {
    const auto sprite = engine_.assets().load<ui::Sprite>("ui/tiny.jpg");
    ASSERT_NE(sprite, nullptr);
    // A sprite loaded straight from a picture file gets defaults: the whole picture as its
    // rectangle, the pivot in the middle and 100 pixels per unit.
    EXPECT_EQ(sprite->rect(), (ui::Rect{0, 0, 8, 8}));
    EXPECT_EQ(sprite->pivot(), (engine::Vec2{0.5f, 0.5f}));
    EXPECT_EQ(sprite->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(sprite->picture()->width(), 8);
    EXPECT_EQ(engine_.assets().load<ui::Sprite>("ui/tiny.jpg"), sprite) << "loaded once, shared";
}

TEST_F(PictureFiles, SpriteMadeAtRunTimeMustLieInsideItsPicture) {
    const auto picture = engine_.assets().load<ui::Picture>("ui/tiny.png");
    // The rectangle is x, y, width, height with y from the bottom, so this is the upper row of the
    // 3 x 2 picture. Its top edge, 1 + 1 = 2, equals the height: touching the border is allowed.
    const auto top = ui::Sprite::make(picture, {0, 1, 3, 1}, {0, 0}, 32);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->picture(), picture);
    EXPECT_EQ(top->pixelsPerUnit(), 32.0f);
    // Starts at 1 and is 3 wide, so it ends at 4 in a picture 3 wide. Bad arguments give a null
    // sprite here, while a failed load throws.
    EXPECT_EQ(ui::Sprite::make(picture, {1, 0, 3, 2}, {0, 0}, 100), nullptr) << "past the right";
    EXPECT_EQ(ui::Sprite::make(picture, {0, 0, 0, 2}, {0, 0}, 100), nullptr) << "empty";
    EXPECT_EQ(ui::Sprite::make(picture, {0, 0, 3, 2}, {0, 0}, 0), nullptr) << "no pixels per unit";
    EXPECT_EQ(ui::Sprite::make(nullptr, {0, 0, 1, 1}, {0, 0}, 100), nullptr) << "no picture";
}

}  // namespace
