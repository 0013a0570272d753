#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"

namespace game {

/// Each level template's handler: supplies the level's start point.
class LevelHandler : public engine::Component {
public:
    /// The handler of the level in play (the copy made last); found again when it is gone.
    static LevelHandler* Instance();

    /// Where, and facing which way, the car starts.
    engine::Ref<engine::SceneObject> startPoint;

    void reflect(engine::FieldVisitor& v) override;
    void onCreate() override;

private:
    static inline engine::Ref<LevelHandler> instance;
};

}  // namespace game
