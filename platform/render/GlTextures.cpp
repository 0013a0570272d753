/*
 * Uploads pictures to OpenGL on first request and hands out the same texture for as long as the
 * picture lives. Entries are keyed by the picture's address, with a weak pointer beside it to show
 * whether that picture still exists. A lookup replaces a stale entry it meets, and dropDead()
 * sweeps out the others.
 */
#include "render/GlTextures.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <epoxy/gl.h>

#include "ui/Picture.h"

namespace render {

namespace {

/// A texture of one level: complete for any sampler, mipmapped or not.
GLuint makeTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // The default maximum level is 1000, which would leave a texture with only level 0 incomplete
    // under a mipmapping filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return id;
}

void buildMipmaps(GLuint id) {
    constexpr GLint kAllLevels = 1000;  // OpenGL's own default
    glBindTexture(GL_TEXTURE_2D, id);
    // The cap of 0 set by makeTexture has to go first: glGenerateMipmap fills no level above the
    // maximum.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, kAllLevels);
    glGenerateMipmap(GL_TEXTURE_2D);
}

}  // namespace

GlTextures::GlTextures() {
    constexpr std::array<std::uint8_t, 4> kWhite{255, 255, 255, 255};
    white_.id = makeTexture(1, 1, kWhite.data());
}

GlTextures::~GlTextures() {
    for (auto& [picture, entry] : textures_) glDeleteTextures(1, &entry.texture.id);
    glDeleteTextures(1, &white_.id);
}

GlTexture GlTextures::upload(const ui::Picture& picture) {
    const std::vector<std::uint8_t>& pixels = picture.pixels();
    GlTexture texture;
    texture.id = makeTexture(picture.width(), picture.height(), pixels.data());
    // Alpha is byte 3, 7, 11 and so on; the scan stops at the first one below 255.
    for (std::size_t alpha = 3; alpha < pixels.size() && !texture.translucent; alpha += 4)
        texture.translucent = pixels[alpha] != 255;
    return texture;
}

GlTexture GlTextures::get(const std::shared_ptr<const ui::Picture>& picture, Mipmaps mipmaps) {
    if (!picture) return white_;
    auto it = textures_.find(picture.get());
    // A live entry at this address is this picture; an expired one was an earlier picture
    // whose memory this one now uses.
    if (it != textures_.end() && it->second.picture.expired()) {
        // The entry holds a bare id, so erasing it alone would leak the texture.
        glDeleteTextures(1, &it->second.texture.id);
        textures_.erase(it);
        it = textures_.end();
    }
    if (it == textures_.end())
        it = textures_.emplace(picture.get(), Entry{picture, upload(*picture)}).first;
    Entry& entry = it->second;
    // Levels are only ever added: a later request with Mipmaps::None gets the same texture, levels
    // included.
    if (mipmaps == Mipmaps::Built && entry.mipmaps == Mipmaps::None) {
        buildMipmaps(entry.texture.id);
        entry.mipmaps = Mipmaps::Built;
    }
    return entry.texture;
}

void GlTextures::dropDead() {
    std::erase_if(textures_, [](auto& item) {
        if (!item.second.picture.expired()) return false;
        glDeleteTextures(1, &item.second.texture.id);
        return true;
    });
}

}  // namespace render
