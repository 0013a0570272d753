#pragma once

#include <string>

#include "engine/Component.h"

namespace game {

/// The loading scene's controller. Its statics name the scenes and carry the loading scene's
/// next destination across scene loads; they live for the whole run.
class MenuLoading : public engine::Component {
public:
    static inline std::string MenuScene = "menu";
    static inline std::string IngameScene = "Ingame_samba-1";
    static inline std::string LoadingScene = "loading";
    /// The scene the loading scene loads next; written by whoever leaves for it.
    static inline std::string LoadNextScene;
};

}  // namespace game
