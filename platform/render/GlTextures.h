#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>

namespace ui {
class Picture;
}

namespace render {

/// Whether a texture gets its smaller levels. Only pictures drawn minified (the world's
/// materials) need them; building them costs the driver a compile of its own on first use,
/// which pictures drawn 1:1 (the UI, sprites) should not pay.
enum class Mipmaps { None, Built };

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

    /// The picture's texture (rows from the bottom, so v = 0 is its bottom row), uploaded on
    /// first use; a 1 x 1 white texture for none. With Mipmaps::Built the texture has its
    /// smaller levels, built when first asked for (a picture shown 1:1 first and in the world
    /// later gets them then). A texture without them samples its full size whatever the
    /// sampler's filter.
    GlTexture get(const std::shared_ptr<const ui::Picture>& picture,
                  Mipmaps mipmaps = Mipmaps::None);
    /// Frees the textures whose pictures no longer exist.
    void dropDead();
    /// Textures held for pictures (the white one not counted).
    std::size_t size() const { return textures_.size(); }

private:
    struct Entry {
        std::weak_ptr<const ui::Picture> picture;
        GlTexture texture;
        Mipmaps mipmaps = Mipmaps::None;
    };

    static GlTexture upload(const ui::Picture& picture);

    std::unordered_map<const ui::Picture*, Entry> textures_;
    GlTexture white_;
};

}  // namespace render
