#include "render/GlTextures.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include <epoxy/gl.h>

#include "ui/Picture.h"

namespace render {

namespace {

GLuint makeTexture(int width, int height, const std::uint8_t* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glGenerateMipmap(GL_TEXTURE_2D);
    return id;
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
    for (std::size_t alpha = 3; alpha < pixels.size() && !texture.translucent; alpha += 4)
        texture.translucent = pixels[alpha] != 255;
    return texture;
}

GlTexture GlTextures::get(const std::shared_ptr<const ui::Picture>& picture) {
    if (!picture) return white_;
    auto it = textures_.find(picture.get());
    // A live entry at this address is this picture; an expired one was an earlier picture
    // whose memory this one now uses.
    if (it != textures_.end() && !it->second.picture.expired()) return it->second.texture;
    if (it != textures_.end()) {
        glDeleteTextures(1, &it->second.texture.id);
        textures_.erase(it);
    }
    const GlTexture texture = upload(*picture);
    textures_.emplace(picture.get(), Entry{picture, texture});
    return texture;
}

void GlTextures::dropDead() {
    std::erase_if(textures_, [](auto& item) {
        if (!item.second.picture.expired()) return false;
        glDeleteTextures(1, &item.second.texture.id);
        return true;
    });
}

}  // namespace render
