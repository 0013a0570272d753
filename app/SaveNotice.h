#pragma once

#include "engine/Component.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

/// The banner that tells the player their progress will not be kept: the store's folder or
/// file cannot be written, so every value lives in memory only until the game ends. It shows
/// near the top centre, over every page, for `kSeconds` of real time, across scene loads; the
/// log already holds the store's reason.
class SaveNotice : public engine::Component {
public:
    static constexpr double kSeconds = 6.0;
    static constexpr const char* kText = "进度无法保存";

    /// Opens the banner when the store was asked for a folder and could not keep a file there.
    /// Call it after the store's `open`.
    static void showIfNotSaving(engine::Engine& engine);

    void onUpdate() override;

private:
    void build();

    /// Real seconds the banner still shows.
    double remaining_ = kSeconds;
};

}  // namespace app
