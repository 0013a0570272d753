#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>

namespace engine {

class Asset;

/// Assets of the kinds that never change once loaded, kept across the engines of one process
/// that are handed the same shelf (the autopilot makes an engine for every level it drives):
/// each such file is read once, not once per engine. Keyed by the file's full path, so engines
/// over different content folders never share. Main thread only.
class AssetShelf {
public:
    std::shared_ptr<Asset> find(std::type_index type, const std::string& file) const;
    void keep(std::type_index type, const std::string& file, std::shared_ptr<Asset> asset);

private:
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> kept_;
};

}  // namespace engine
