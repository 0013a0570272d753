#include "AudioClip.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <ogg/ogg.h>
#include <vorbis/codec.h>

namespace audio {

namespace {

/// The longest an Ogg page can be: the last one lies within this many bytes of the end.
constexpr std::streamoff kLargestOggPage = 65307;
/// The first page of a Vorbis stream holds its identification header alone (58 bytes).
constexpr std::streamoff kFirstOggPage = 4096;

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

/// Up to `most` bytes of the file from its start or its end.
std::vector<char> readEnd(const std::filesystem::path& file, bool fromStart, std::streamoff most) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    const std::streamoff count = std::min(size, most);
    std::vector<char> bytes(static_cast<std::size_t>(count));
    in.seekg(fromStart ? 0 : size - count);
    if (!in.read(bytes.data(), count)) bytes.clear();
    return bytes;
}

/// The whole Ogg pages in `bytes`, in order, each handed to `visit`.
template <class Visit>
void forEachPage(const std::vector<char>& bytes, Visit visit) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    ogg_page page;
    // A value other than 1 is a skipped stretch before a page, or the end of the data.
    for (int got; (got = ogg_sync_pageout(&sync, &page)) != 0;)
        if (got == 1 && !visit(page)) break;
    ogg_sync_clear(&sync);
}

/// The sample rate from the Vorbis identification header, the first page's only packet; 0 when
/// the stream is not Vorbis.
long vorbisRate(const std::vector<char>& head) {
    long rate = 0;
    forEachPage(head, [&rate](ogg_page& page) {
        ogg_stream_state stream;
        ogg_stream_init(&stream, ogg_page_serialno(&page));
        ogg_stream_pagein(&stream, &page);
        ogg_packet packet;
        vorbis_info info;
        vorbis_comment comment;
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        if (ogg_stream_packetout(&stream, &packet) == 1 &&
            vorbis_synthesis_headerin(&info, &comment, &packet) == 0)
            rate = info.rate;
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
        ogg_stream_clear(&stream);
        return false;
    });
    return rate;
}

/// Frames in the stream: the last page's position. -1 when the stream does not end with the
/// page flagged as its last, as one written to the end does.
ogg_int64_t vorbisFrames(const std::vector<char>& tail) {
    ogg_int64_t frames = -1;
    forEachPage(tail, [&frames](ogg_page& page) {
        frames = ogg_page_eos(&page) ? ogg_page_granulepos(&page) : -1;
        return true;
    });
    return frames;
}

/// Reads the identification header and the last page only: the codebooks are read when the
/// music starts playing.
double oggLength(const std::filesystem::path& file) {
    const long rate = vorbisRate(readEnd(file, true, kFirstOggPage));
    if (rate <= 0) throw badSound(file, "is not an Ogg Vorbis file");
    const ogg_int64_t frames = vorbisFrames(readEnd(file, false, kLargestOggPage));
    if (frames < 0) throw badSound(file, "is cut short");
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
