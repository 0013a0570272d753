#include "game/audio/WorldMusic.h"

#include <algorithm>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/FieldVisitor.h"
#include "game/menu/lvlSelection.h"

namespace game {

int WorldMusic::worldOf(int level, int worlds) {
    return std::clamp((level - 1) / kLevelsPerWorld, 0, std::max(worlds - 1, 0));
}

void WorldMusic::reflect(engine::FieldVisitor& v) {
    v.field("source", source);
    v.field("themes", themes);
}

void WorldMusic::onCreate() {
    // Creation steps run before any enabled step: the source has not started playing yet.
    if (!source || themes.empty()) return;
    const auto& theme = themes[static_cast<std::size_t>(
        worldOf(lvlSelection::lvnum, static_cast<int>(themes.size())))];
    if (theme) source->setClip(theme);
}

}  // namespace game
