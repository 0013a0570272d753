#pragma once

#include "engine/Component.h"

namespace game {

/// Switches analytics collection on once the analytics layer has checked its dependencies,
/// whatever the check found.
class AnalyticsInit : public engine::Component {
public:
    void onFirstFrame() override;
};

}  // namespace game
