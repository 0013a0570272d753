#pragma once

#include "engine/Component.h"

namespace game {

/// Keeps its scene object through every later scene load, until the game ends.
class KeepAcrossScenes : public engine::Component {
public:
    void onCreate() override;
};

}  // namespace game
