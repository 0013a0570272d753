/*
 * Enters the UI component types in the engine's registry under fixed names, then gives its asset
 * store the load functions for pictures and sprites.
 */
#include "ui/UiModule.h"

#include "engine/Engine.h"
#include "ui/Button.h"
#include "ui/Canvas.h"
#include "ui/Image.h"
#include "ui/Picture.h"
#include "ui/RectTransform.h"
#include "ui/RowLayout.h"
#include "ui/Sprite.h"
#include "ui/Text.h"

namespace ui {

void installUi(engine::Engine& engine) {
    // The string is given separately from the type, so renaming a class leaves its registered name
    // as it was.
    engine.registry().add<Canvas>("Canvas");
    engine.registry().add<RectTransform>("RectTransform");
    engine.registry().add<Image>("Image");
    engine.registry().add<Text>("Text");
    engine.registry().add<Button>("Button");
    engine.registry().add<RowLayout>("RowLayout");
    engine.assets().addLoader<Picture>(&Picture::load, engine::AssetStore::Kind::Unchanging);
    engine.assets().addLoader<Sprite>(&Sprite::load, engine::AssetStore::Kind::Unchanging);
}

}  // namespace ui
