#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>

#include "AssetShelf.h"

namespace engine {

class Engine;

/// Something loaded from the content folder and shared by every field that names it (a sound
/// clip, a picture). Scene files name an asset by its path under content/ ("sounds/coin.wav").
class Asset {
public:
    virtual ~Asset() = default;
    const std::string& path() const { return path_; }

private:
    friend class AssetStore;
    std::string path_;
};

/// An asset could not be loaded; the message says why.
class AssetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Loads assets by type and path through loaders the platform modules register, and keeps each
/// loaded asset for the engine's life so every field naming it shares one copy.
class AssetStore {
public:
    /// Loads one file; throws AssetError with the reason when it cannot (a null result reads as
    /// "cannot load FILE").
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file)>;

    explicit AssetStore(std::filesystem::path contentDir) : contentDir_(std::move(contentDir)) {}

    /// Whether an asset of a kind may change after it is loaded (a material's look can), or
    /// never does and so may be kept on a shelf shared with other engines.
    enum class Kind { Changing, Unchanging };

    template <class T>
    void addLoader(std::function<std::shared_ptr<T>(const std::filesystem::path&)> loader,
                   Kind kind = Kind::Changing) {
        loaders_[std::type_index(typeid(T))] = {
            [loader](const std::filesystem::path& f) { return std::shared_ptr<Asset>(loader(f)); },
            kind};
    }
    bool hasLoader(std::type_index type) const { return loaders_.contains(type); }
    /// From now on, unchanging assets are looked for on `shelf` first and kept there once loaded.
    void useShelf(std::shared_ptr<AssetShelf> shelf) { shelf_ = std::move(shelf); }
    /// The shelf in use, none when this engine keeps its assets to itself.
    AssetShelf* shelf() const { return shelf_.get(); }

    /// The asset of that type at `path` (relative to content/); throws AssetError.
    std::shared_ptr<Asset> load(std::type_index type, std::string_view path);
    template <class T>
    std::shared_ptr<T> load(std::string_view path) {
        return std::static_pointer_cast<T>(load(std::type_index(typeid(T)), path));
    }

private:
    struct Registered {
        Loader load;
        Kind kind;
    };

    std::filesystem::path contentDir_;
    std::map<std::type_index, Registered> loaders_;
    std::shared_ptr<AssetShelf> shelf_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> loaded_;
};

}  // namespace engine
