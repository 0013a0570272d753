/*
 * Turns PNG and JPEG bytes into RGBA pixels and scales finished pictures down. The leading bytes
 * pick the format; its library then reads the header, and for a decode the claimed size is checked
 * before the pixel buffer is allocated. Failures travel up as an empty result with an optional
 * reason in `why`, which load() turns into an AssetError. Library handles and surfaces sit in
 * unique_ptr guards, so an early return releases them. Scaling leaves its input unchanged, since
 * the same picture may be shared.
 */
#include "ui/Picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>

#include <SDL.h>
#include <png.h>
#include <turbojpeg.h>

namespace ui {

namespace {

using Bytes = std::span<const std::byte>;

bool startsWith(Bytes bytes, std::span<const unsigned char> magic) {
    // Must come first: std::equal takes its length from `magic` alone and would read past the end
    // of shorter input. Empty input therefore matches no format.
    if (bytes.size() < magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), bytes.begin(),
                      [](unsigned char m, std::byte b) { return std::byte{m} == b; });
}

bool isPng(Bytes bytes) {
    static constexpr std::array<unsigned char, 8> kPng{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return startsWith(bytes, kPng);
}

bool isJpeg(Bytes bytes) {
    static constexpr std::array<unsigned char, 3> kJpeg{0xFF, 0xD8, 0xFF};
    return startsWith(bytes, kJpeg);
}

// Callers pass `why` on unconditionally, so the null check lives here. A later reason replaces an
// earlier one.
void explain(std::string* why, std::string reason) {
    if (why) *why = std::move(reason);
}

const unsigned char* dataOf(Bytes bytes) {
    return reinterpret_cast<const unsigned char*>(bytes.data());
}

bool withinLimits(Picture::Size size, int maxSide, std::string* why) {
    // `maxSide` can only tighten the limit; a value above kMaxSide has no effect.
    const int side = std::min(maxSide, Picture::kMaxSide);
    // The side and area limits both apply: 8192 x 2048 is exactly kMaxPixels and passes, while
    // 8192 x 2049 has allowed sides but too many pixels. A side below 1 is refused as well.
    if (size.width > 0 && size.height > 0 && size.width <= side && size.height <= side &&
        std::int64_t{size.width} * size.height <= Picture::kMaxPixels)
        return true;
    explain(why, "picture too large: " + std::to_string(size.width) + " x " +
                     std::to_string(size.height) + " pixels");
    return false;
}

// libpng's simplified interface turns every damage into a failed call with a message, so no
// setjmp crosses our frames; its image frees what it holds when the guard goes.
using PngImage = std::unique_ptr<png_image, decltype(&png_image_free)>;

// Reads the header into the caller's `image` and returns a guard pointing at it, so `image` has to
// outlive the guard: declare it first. A null guard means failure, with the reason already given.
PngImage openPng(png_image& image, Bytes bytes, std::string* why) {
    image = png_image{};
    // libpng checks this field and refuses the read when it is not set.
    image.version = PNG_IMAGE_VERSION;
    PngImage guard(&image, &png_image_free);
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return guard;
    explain(why, std::string("bad picture header: ") + image.message);
    return PngImage(nullptr, &png_image_free);
}

Picture::Size sizeOf(const png_image& image) {
    // libpng itself refuses sides above a million pixels.
    return {static_cast<int>(image.width), static_cast<int>(image.height)};
}

std::shared_ptr<Picture> decodePng(Bytes bytes, std::string* why, int maxSide) {
    png_image image;
    const PngImage open = openPng(image, bytes, why);
    if (!open) return nullptr;
    const Picture::Size size = sizeOf(image);
    // Only the header has been read so far; the buffer below is sized from its claim, so this
    // check has to stay ahead of the allocation.
    if (!withinLimits(size, maxSide, why)) return nullptr;
    // Set before the stride is computed, because PNG_IMAGE_ROW_STRIDE derives the components per
    // row from the format: 3 pixels wide gives 12, passed as -12.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rgba(size.bytes());
    // A negative stride stores the bottom row first, the order a Picture keeps.
    const auto stride = -static_cast<png_int_32>(PNG_IMAGE_ROW_STRIDE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), stride, nullptr)) {
        explain(why, std::string("cannot decode: ") + image.message);
        return nullptr;
    }
    return Picture::fromPixels(size.width, size.height, std::move(rgba));
}

using JpegDecoder = std::unique_ptr<void, decltype(&tjDestroy)>;

JpegDecoder openJpegDecoder(std::string* why) {
    JpegDecoder decoder(tjInitDecompress(), &tjDestroy);
    // There is no handle to ask for the error here, hence the null argument.
    if (!decoder) explain(why, std::string("cannot decode: ") + tjGetErrorStr2(nullptr));
    return decoder;
}

// The decoder stays usable for the decompression that follows. Subsampling and colour space are
// outputs the call requires; nothing here uses them.
std::optional<Picture::Size> jpegHeader(void* decoder, Bytes bytes, std::string* why) {
    Picture::Size size;
    int subsampling = 0;
    int colourSpace = 0;
    if (tjDecompressHeader3(decoder, dataOf(bytes), bytes.size(), &size.width, &size.height,
                            &subsampling, &colourSpace) != 0) {
        explain(why, std::string("bad picture header: ") + tjGetErrorStr2(decoder));
        return std::nullopt;
    }
    // A header cut before its frame reads as no error and no size.
    if (size.width > 0 && size.height > 0) return size;
    explain(why, "bad picture header: no picture size");
    return std::nullopt;
}

std::shared_ptr<Picture> decodeJpeg(Bytes bytes, std::string* why, int maxSide) {
    const JpegDecoder decoder = openJpegDecoder(why);
    if (!decoder) return nullptr;
    const std::optional<Picture::Size> size = jpegHeader(decoder.get(), bytes, why);
    if (!size || !withinLimits(*size, maxSide, why)) return nullptr;
    std::vector<std::uint8_t> rgba(size->bytes());
    // A warning (a truncated or damaged file) refuses the picture rather than showing grey
    // filler; a progressive file may not make the decoder work through endless scans.
    constexpr int kFlags = TJFLAG_BOTTOMUP | TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    // The pitch of 0 means tightly packed rows, width x 4 bytes each, which is the layout a
    // Picture holds. TJFLAG_BOTTOMUP puts the bottom row first, as the negative stride does for
    // PNG.
    if (tjDecompress2(decoder.get(), dataOf(bytes), bytes.size(), rgba.data(), size->width, 0,
                      size->height, TJPF_RGBA, kFlags) != 0) {
        explain(why, std::string("cannot decode: ") + tjGetErrorStr2(decoder.get()));
        return nullptr;
    }
    return Picture::fromPixels(size->width, size->height, std::move(rgba));
}

using Surface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

/// `rgba` of size `from` resampled to `to`; empty when there is no memory for it.
std::vector<std::uint8_t> stretch(const std::vector<std::uint8_t>& rgba, Picture::Size from,
                                  Picture::Size to) {
    // SDL only reads the source surface.
    Surface source(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), from.width,
                                           from.height, 32, from.width * 4, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    // SDL allocates this surface and chooses its pitch, unlike the source, which borrows the
    // caller's buffer and must not outlive it.
    Surface target(
        SDL_CreateRGBSurfaceWithFormat(0, to.width, to.height, 32, SDL_PIXELFORMAT_RGBA32),
        &SDL_FreeSurface);
    // SDL_SoftStretchLinear returns 0 on success, so a nonzero result joins the missing surfaces
    // as a failure.
    if (!source || !target || SDL_SoftStretchLinear(source.get(), nullptr, target.get(), nullptr))
        return {};
    // Copied row by row because the surface's pitch may be larger than width x 4, while the result
    // has no padding. Rows keep their order, so a bottom-first source gives a bottom-first result.
    std::vector<std::uint8_t> out(to.bytes());
    const auto rowBytes = static_cast<std::size_t>(to.width) * 4;
    const auto* rows = static_cast<const std::uint8_t*>(target->pixels);
    for (std::size_t y = 0; y < static_cast<std::size_t>(to.height); ++y)
        std::copy_n(rows + y * static_cast<std::size_t>(target->pitch), rowBytes,
                    out.begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
    return out;
}

// The smaller ratio wins so that both sides fit: 1000 x 500 within 300 x 300 scales by 0.3 to 300
// x 150. A very thin picture would round to nothing, so 4000 x 10 within 100 x 100 becomes 100 x 1
// rather than 100 x 0.
Picture::Size fittedSize(Picture::Size size, Picture::Size bounds) {
    const double scale = std::min(static_cast<double>(bounds.width) / size.width,
                                  static_cast<double>(bounds.height) / size.height);
    const auto side = [scale](int length) {
        return std::max(1, static_cast<int>(std::lround(length * scale)));
    };
    return {side(size.width), side(size.height)};
}

}  // namespace

std::size_t Picture::Size::bytes() const {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
}

Picture::Picture(Token, int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {}

// Applies no size limits: a picture that decode() would refuse as too large still reports its size
// here.
std::optional<Picture::Size> Picture::measure(Bytes bytes, std::string* why) {
    if (isPng(bytes)) {
        png_image image;
        const PngImage open = openPng(image, bytes, why);
        if (!open) return std::nullopt;
        return sizeOf(image);
    }
    if (isJpeg(bytes)) {
        const JpegDecoder decoder = openJpegDecoder(why);
        if (!decoder) return std::nullopt;
        return jpegHeader(decoder.get(), bytes, why);
    }
    explain(why, "not a PNG or JPEG picture");
    return std::nullopt;
}

// The content decides the format; no file name or extension is consulted, not even for load().
std::shared_ptr<Picture> Picture::decode(Bytes bytes, std::string* why, int maxSide) {
    if (isPng(bytes)) return decodePng(bytes, why, maxSide);
    if (isJpeg(bytes)) return decodeJpeg(bytes, why, maxSide);
    explain(why, "not a PNG or JPEG picture");
    return nullptr;
}

std::shared_ptr<Picture> Picture::fromPixels(int width, int height,
                                             std::vector<std::uint8_t> rgba) {
    // std::make_shared needs a public constructor; the private Token type marks it as meant for
    // use from inside the class.
    return std::make_shared<Picture>(Token{}, width, height, std::move(rgba));
}

// A null picture comes back as null, and null is also the result when a scaling step fails, so
// callers have to check for it.
std::shared_ptr<Picture> Picture::fitWithin(std::shared_ptr<Picture> picture, Size bounds) {
    if (!picture || (picture->width_ <= bounds.width && picture->height_ <= bounds.height))
        return picture;
    const Size target = fittedSize({picture->width_, picture->height_}, bounds);
    Size at{picture->width_, picture->height_};
    // Points at the original's pixels for the first step and at the previous step's result
    // afterwards, which saves copying the original.
    const std::vector<std::uint8_t>* source = &picture->pixels_;
    std::vector<std::uint8_t> pixels;
    // Halving first: one bilinear step from far above would read only a few source pixels
    // for each one it writes, and the picture would shimmer.
    while (at.width != target.width || at.height != target.height) {
        // Each side halves, rounding up, but stops at its target: 1000 x 500 to 300 x 150 goes
        // through 500 x 250, then 300 x 150. A side that has arrived stays put while the other
        // goes on.
        const Size next{std::max(target.width, (at.width + 1) / 2),
                        std::max(target.height, (at.height + 1) / 2)};
        // From the second step on, `source` is `pixels` itself. That works because stretch()
        // builds a separate vector, which replaces the old one only after it has returned.
        pixels = stretch(*source, at, next);
        if (pixels.empty()) return nullptr;
        source = &pixels;
        at = next;
    }
    return fromPixels(at.width, at.height, std::move(pixels));
}

std::shared_ptr<Picture> Picture::load(const std::filesystem::path& file) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) throw engine::AssetError("cannot read " + file.string() + ": " + error.message());
    // Checked before the buffer is allocated, since that buffer takes the whole file.
    if (size > kMaxFileBytes) throw engine::AssetError(file.string() + ": file too large");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::byte> bytes(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Catches both a file that would not open and one that yielded fewer bytes than its size
    // promised. An empty file passes and is refused by decode() instead.
    if (!in) throw engine::AssetError("cannot read " + file.string());
    std::string why;
    auto picture = decode(bytes, &why);
    if (!picture) throw engine::AssetError(file.string() + ": " + why);
    return picture;
}

}  // namespace ui
