/*
 * Holds shared assets in a map; a miss gives null, and keeping the same key again replaces the
 * entry.
 */
#include "AssetShelf.h"

#include "Asset.h"

namespace engine {

std::shared_ptr<Asset> AssetShelf::find(std::type_index type, const std::string& file) const {
    const auto it = kept_.find({type, file});
    return it == kept_.end() ? nullptr : it->second;
}

void AssetShelf::keep(std::type_index type, const std::string& file, std::shared_ptr<Asset> asset) {
    kept_.insert_or_assign({type, file}, std::move(asset));
}

}  // namespace engine
