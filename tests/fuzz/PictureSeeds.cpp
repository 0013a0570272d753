// Writes the picture fuzzer's seeds into the folder given: small PNG and JPEG files in each
// channel layout the decoder meets, made here so that no outside file is needed.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

/// A gradient with a diagonal stripe, so the encoders have edges and smooth runs to code.
std::vector<std::uint8_t> pattern(int width, int height, int channels) {
    std::vector<std::uint8_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                const bool stripe = (x + y) % 7 < 2;
                pixels.push_back(
                    static_cast<std::uint8_t>(stripe ? 255 - 40 * c : x * 16 + y * 8 + c * 50));
            }
    return pixels;
}

bool write(const std::filesystem::path& dir, int width, int height, int channels) {
    const std::vector<std::uint8_t> pixels = pattern(width, height, channels);
    const std::string stem = (dir / (std::to_string(width) + "x" + std::to_string(height) + "_" +
                                     std::to_string(channels)))
                                 .string();
    const bool png = stbi_write_png((stem + ".png").c_str(), width, height, channels, pixels.data(),
                                    width * channels) != 0;
    // JPEG has no alpha: only the grey and colour layouts.
    if (channels == 2 || channels == 4) return png;
    return png &&
           stbi_write_jpg((stem + ".jpg").c_str(), width, height, channels, pixels.data(), 75) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_seeds DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    bool ok = true;
    for (int channels = 1; channels <= 4; ++channels) ok = write(dir, 8, 8, channels) && ok;
    ok = write(dir, 17, 5, 3) && ok;
    return ok ? 0 : 1;
}
