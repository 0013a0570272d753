/*
 * Binds text names to component types and to some of their methods, so that both can be found by
 * string at run time. Each type is added once, and its operations are chained onto that same
 * entry. The strings are separate from the C++ identifiers, so renaming a class or method in code
 * does not change the name it is looked up by.
 */
#include "game/levelobjects/LevelObjectsModule.h"

#include "engine/ComponentRegistry.h"
#include "game/levelobjects/AeroplaneTrigger.h"
#include "game/levelobjects/BallsTrig.h"
#include "game/levelobjects/CableWheel.h"
#include "game/levelobjects/DisableIt.h"
#include "game/levelobjects/RenderScroller.h"
#include "game/levelobjects/RotateObject.h"
#include "game/levelobjects/SavePointAnimator.h"
#include "game/levelobjects/ScaleObj.h"
#include "game/levelobjects/finishHandler.h"
#include "game/levelobjects/moveObj.h"
#include "game/levelobjects/myrigids.h"

namespace game {

void registerLevelObjects(engine::ComponentRegistry& registry) {
    registry.add<moveObj>("moveObj");
    // The same string is passed to schedule in RotateObject::onCreate, so the two need to stay
    // equal.
    registry.add<RotateObject>("RotateObject").operation("CanRun", &RotateObject::CanRun);
    registry.add<ScaleObj>("ScaleObj");
    registry.add<AeroplaneTrigger>("AeroplaneTrigger");
    registry.add<BallsTrig>("BallsTrig");
    registry.add<CableWheel>("CableWheel");
    registry.add<finishHandler>("finishHandler")
        .operation("ShowParticels", &finishHandler::ShowParticels)
        .operation("openGates", &finishHandler::openGates);
    registry.add<DisableIt>("DisableIt").operation("DisableMe", &DisableIt::DisableMe);
    // The operation shares its name with the component added just above, but it is a method of
    // this class and has nothing to do with that type.
    registry.add<SavePointAnimator>("SavePointAnimator")
        .operation("DisableIt", &SavePointAnimator::DisableIt);
    registry.add<RenderScroller>("RenderScroller");
    registry.add<myrigids>("myrigids");
}

}  // namespace game
