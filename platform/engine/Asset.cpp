/*
 * Finds an asset by type and path, trying the store's own map first, then the shared shelf, and
 * running the type's loader last.
 */
#include "Asset.h"

namespace engine {

std::shared_ptr<Asset> AssetStore::load(std::type_index type, std::string_view path) {
    const std::string name(path);
    if (auto it = loaded_.find({type, name}); it != loaded_.end()) return it->second;
    auto loader = loaders_.find(type);
    if (loader == loaders_.end()) throw AssetError("no loader for assets of this kind");
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        throw AssetError("bad asset path '" + name + "'");
    const auto file = contentDir_ / name;
    if (!std::filesystem::is_regular_file(file)) throw AssetError("no file " + file.string());
    // Kinds that may change skip the shelf, since a change would show in the other engines using
    // it.
    const bool shelved = shelf_ && loader->second.kind == Kind::Unchanging;
    std::shared_ptr<Asset> asset = shelved ? shelf_->find(type, file.string()) : nullptr;
    if (!asset) {
        asset = loader->second.load(file);
        if (!asset) throw AssetError("cannot load " + file.string());
        asset->path_ = name;
        if (shelved) shelf_->keep(type, file.string(), asset);
    }
    // Reached only on success, so a failed load is tried afresh next time.
    loaded_.emplace(std::pair{type, name}, asset);
    return asset;
}

}  // namespace engine
