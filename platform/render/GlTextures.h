#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace ui {
class Picture;
}

namespace render {

struct GlTexture {
    unsigned int id = 0;
    /// Some pixel is not fully opaque: drawing it needs blending.
    bool translucent = false;
};

/// The GPU textures of the pictures drawn so far. Holds the pictures weakly: a texture lives
/// while its picture does, and dropDead() frees those whose picture is gone. Needs a current
/// OpenGL context for its whole life.
class GlTextures {
public:
    GlTextures();
    ~GlTextures();
    GlTextures(const GlTextures&) = delete;
    GlTextures& operator=(const GlTextures&) = delete;

    /// The picture's texture (rows from the bottom, so v = 0 is its bottom row), uploaded with
    /// mipmaps on first use; a 1 x 1 white texture for none.
    GlTexture get(const std::shared_ptr<const ui::Picture>& picture);
    /// Frees the textures whose pictures no longer exist.
    void dropDead();
    /// Textures held for pictures (the white one not counted).
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        std::weak_ptr<const ui::Picture> picture;
        GlTexture texture;
    };

    static GlTexture upload(const ui::Picture& picture);

    std::unordered_map<const ui::Picture*, Entry> textures_;
    GlTexture white_;
};

}  // namespace render
