/*
 * Builds materials from small JSON files and keeps texture offsets by property name. load() reads
 * and parses the file, then hands each key's value to a reader that checks its type before
 * converting it. A file that cannot be read or parsed, a value of the wrong form or a failed
 * texture ends in an engine::AssetError naming the material file, so the caller gets no
 * half-filled material.
 */
#include "render/Material.h"

#include <cstdint>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/JsonText.h"
#include "ui/Picture.h"

namespace render {

namespace {

using json = nlohmann::json;

/// Material files are small; a larger one is refused before it is read.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{1} << 20;

json readJson(const std::filesystem::path& file) {
    // With an error code, a missing file is reported below as an AssetError instead of a
    // filesystem exception.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error) throw engine::AssetError("cannot read " + file.string() + ": " + error.message());
    if (size > kMaxFileBytes) throw engine::AssetError(file.string() + ": file too large");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw engine::AssetError("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    try {
        return engine::parseJsonText(text.str());
    } catch (const engine::JsonTextError& e) {
        throw engine::AssetError(file.string() + ": malformed JSON: " + e.what());
    }
}

engine::Color readColor(const json& value, const std::string& where) {
    // The length is settled before any element is indexed: [1, 0, 0] passes and gets alpha 1,
    // while two or five numbers are refused.
    bool ok = value.is_array() && value.size() >= 3 && value.size() <= 4;
    if (ok)
        for (const json& e : value) ok = ok && e.is_number();
    if (!ok) throw engine::AssetError(where + ": \"color\" must be 3 or 4 numbers");
    const float alpha = value.size() == 4 ? value[3].get<float>() : 1.0f;
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), alpha};
}

float readShare(const json& value, const std::string& key, const std::string& where) {
    // The type test comes first because get<float>() on a string would throw the JSON library's
    // own exception. Both ends count as inside, so 0 and 1 pass and 1.5 is refused.
    if (!value.is_number() || !(value.get<float>() >= 0.0f && value.get<float>() <= 1.0f))
        throw engine::AssetError(where + ": \"" + key + "\" must be a number from 0 to 1");
    return value.get<float>();
}

std::shared_ptr<const ui::Picture> readTexture(const json& value, const std::string& where,
                                               engine::AssetStore& assets) {
    // An explicit null means the same as leaving the key out: no texture.
    if (value.is_null()) return nullptr;
    if (!value.is_string())
        throw engine::AssetError(where + ": \"texture\" must be a path to a picture");
    const auto path = value.get<std::string>();
    try {
        return assets.load<ui::Picture>(path);
    } catch (const engine::AssetError& e) {
        // The store's reason is wrapped so that the message also tells which material asked for
        // the picture.
        throw engine::AssetError(where + ": texture '" + path + "': " + e.what());
    }
}

}  // namespace

std::shared_ptr<Material> Material::load(const std::filesystem::path& file,
                                         engine::AssetStore& assets) {
    const json root = readJson(file);
    const std::string where = file.string();
    if (!root.is_object()) throw engine::AssetError(where + ": a material must be a JSON object");
    auto material = std::make_shared<Material>();
    // A key left out keeps the default of its member, since only keys present in the file are
    // visited.
    for (const auto& [key, value] : root.items()) {
        if (key == "color") {
            material->color_ = readColor(value, where);
        } else if (key == "metallic") {
            material->metallic_ = readShare(value, key, where);
        } else if (key == "roughness") {
            material->roughness_ = readShare(value, key, where);
        } else if (key == "texture") {
            material->texture_ = readTexture(value, where, assets);
        } else {
            // Refusing unknown keys makes a misspelling such as "colour" an error rather than a
            // silently white material.
            throw engine::AssetError(where + ": unknown key '" + key + "'");
        }
    }
    return material;
}

engine::Vec2 Material::textureOffset(std::string_view property) const {
    // The map's transparent comparator lets a string_view be looked up without building a
    // std::string.
    auto it = offsets_.find(property);
    return it == offsets_.end() ? engine::Vec2{0.0f, 0.0f} : it->second;
}

void Material::setTextureOffset(std::string_view property, engine::Vec2 offset) {
    auto it = offsets_.find(property);
    if (it == offsets_.end()) {
        // Only the first offset for a name creates a key string; later ones overwrite the value in
        // place. Setting (0, 0) keeps the entry, so textureOffsets() still lists it.
        offsets_.emplace(std::string(property), offset);
        return;
    }
    it->second = offset;
}

}  // namespace render
