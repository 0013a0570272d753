// Any bytes as a downloaded picture: decoding gives a picture of the size it claims, or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "ui/Picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    std::string why;
    const auto picture = ui::Picture::decode(bytes, &why);
    if (!picture) return 0;
    const auto pixels =
        static_cast<std::size_t>(picture->width()) * static_cast<std::size_t>(picture->height());
    if (picture->pixels().size() != pixels * 4) std::abort();
    return 0;
}
