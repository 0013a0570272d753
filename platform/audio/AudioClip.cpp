#include "AudioClip.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/vorbisfile.h>

namespace audio {

namespace {

/// The longest an Ogg page can be: the last one lies within this many bytes of the end.
constexpr std::streamoff kLargestOggPage = 65307;

engine::AssetError badSound(const std::filesystem::path& file, const std::string& why) {
    return engine::AssetError("sound " + file.string() + " " + why);
}

std::uint32_t littleEndian32(const std::uint8_t* bytes) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8u) | bytes[i];
    return value;
}

/// Walks the RIFF chunks for the format and the size of the samples, without reading them.
double wavLength(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<std::uint8_t, 12> riff{};
    if (!in.read(reinterpret_cast<char*>(riff.data()), riff.size()) ||
        std::memcmp(riff.data() + 8, "WAVE", 4) != 0)
        throw badSound(file, "is not a WAV file");
    const auto fileSize = static_cast<std::uint64_t>(std::filesystem::file_size(file));
    std::uint32_t bytesPerSecond = 0;
    std::array<std::uint8_t, 8> header{};
    while (in.read(reinterpret_cast<char*>(header.data()), header.size())) {
        const std::uint32_t size = littleEndian32(header.data() + 4);
        const auto start = static_cast<std::uint64_t>(in.tellg());
        if (std::memcmp(header.data(), "fmt ", 4) == 0) {
            std::array<std::uint8_t, 16> format{};
            if (size < format.size() || !in.read(reinterpret_cast<char*>(format.data()), 16))
                break;
            bytesPerSecond = littleEndian32(format.data() + 8);
        } else if (std::memcmp(header.data(), "data", 4) == 0) {
            if (bytesPerSecond == 0) throw badSound(file, "has no sample format before its samples");
            if (start + size > fileSize) throw badSound(file, "is cut short");
            return static_cast<double>(size) / bytesPerSecond;
        }
        // Chunks are padded to an even length.
        in.seekg(static_cast<std::streamoff>(start + size + (size & 1u)));
    }
    throw badSound(file, "has no samples");
}

/// An Ogg stream that was written to the end finishes with a page flagged as its last.
bool endsWithLastPage(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    const std::streamoff from = size > kLargestOggPage ? size - kLargestOggPage : 0;
    std::vector<char> tail(static_cast<std::size_t>(size - from));
    in.seekg(from);
    if (!in.read(tail.data(), static_cast<std::streamsize>(tail.size()))) return false;
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(tail.size()));
    std::memcpy(buffer, tail.data(), tail.size());
    ogg_sync_wrote(&sync, static_cast<long>(tail.size()));
    bool last = false;
    ogg_page page;
    // A value other than 1 is a skipped stretch before a page or the end of the data.
    for (int got; (got = ogg_sync_pageout(&sync, &page)) != 0;)
        if (got == 1) last = ogg_page_eos(&page) != 0;
    ogg_sync_clear(&sync);
    return last;
}

double oggLength(const std::filesystem::path& file) {
    OggVorbis_File vorbis;
    if (ov_fopen(file.string().c_str(), &vorbis) != 0)
        throw badSound(file, "is not an Ogg Vorbis file");
    const ogg_int64_t frames = ov_pcm_total(&vorbis, -1);
    const vorbis_info* info = ov_info(&vorbis, -1);
    const long rate = info ? info->rate : 0;
    ov_clear(&vorbis);
    if (frames < 0 || rate <= 0) throw badSound(file, "has no length or sample rate");
    if (!endsWithLastPage(file)) throw badSound(file, "is cut short");
    return static_cast<double>(frames) / static_cast<double>(rate);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::load(const std::filesystem::path& file) {
    std::array<char, 4> magic{};
    std::ifstream in(file, std::ios::binary);
    if (!in.read(magic.data(), magic.size())) throw badSound(file, "is not a sound file");
    if (std::memcmp(magic.data(), "RIFF", 4) == 0)
        return std::make_shared<AudioClip>(file, wavLength(file));
    if (std::memcmp(magic.data(), "OggS", 4) == 0)
        return std::make_shared<AudioClip>(file, oggLength(file), true);
    throw badSound(file, "is not a sound file");
}

}  // namespace audio
