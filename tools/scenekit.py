"""Pieces the scene generators share: UI objects and the scene's sound manager.

Imported by tools/levelscene and tools/menuscene; not run on its own.
"""
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent / "levelgen"))
from worlds import WORLDS  # noqa: E402


def rect(size, offset=(0, 0), anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "size": list(size), "offset": list(offset),
            "anchorMin": list(anchor), "anchorMax": list(anchor)}


def image(color=(1, 1, 1, 1), sprite=None, raycast=True):
    img = {"type": "Image", "color": list(color), "raycastTarget": raycast}
    if sprite:
        img["sprite"] = sprite
    return img


# Colours of controls that carry white labels, dark enough for a contrast of 4.5:1 or more.
BLUE = (0.12, 0.42, 0.82, 1)
GREEN = (0.1, 0.5, 0.2, 1)
# Behind a text that could otherwise sit on any part of the world. Over a white sky, a white
# text keeps a contrast of 4.5:1 on black from an opacity of 0.6 (LEAST_DIM), a yellow one from
# 0.65.
PLATE = (0, 0, 0, 0.65)
LEAST_DIM = 0.6


def text(name, caption, size, offset=(0, 0), box=(400, 60), color=(1, 1, 1, 1), active=True,
         plate=None):
    """A text in its box; `plate`: the colour of a backing drawn over the whole box first."""
    backing = [image(plate, raycast=False)] if plate else []
    return {"name": name, "active": active, "components": [
        rect(box, offset), *backing,
        {"type": "Text", "text": caption, "size": size, "color": list(color)}]}


def clip(name):
    return f"sounds/{name}.wav"


def music(name):
    return f"sounds/{name}.ogg"


# The theme of each world, world 1 first; a level scene plays the chosen level's.
WORLD_THEMES = [music(f"music_{w.key}") for w in WORLDS]
# The music sources' volume: the files are made at -20 LUFS, and 0.7 keeps the themes under the
# effects and the sum of both below full scale.
MUSIC_VOLUME = 0.7


def sound_manager(menu_music):
    """The scene's sound manager with its three sources. `menu_music`: the main source loops
    the menu music from the start, and the driving music only stands ready (the menu);
    otherwise the main source waits for one-shots and the theme of the chosen level's world
    plays (a level)."""
    if menu_music:
        main = {"type": "AudioSource", "clip": music("menu_music"), "loop": True,
                "volume": MUSIC_VOLUME, "playOnStart": True}
        play_area = {"type": "AudioSource", "clip": WORLD_THEMES[0], "loop": True,
                     "volume": MUSIC_VOLUME, "playOnStart": False}
        world_music = []
    else:
        main = {"type": "AudioSource", "playOnStart": False}
        play_area = {"type": "AudioSource", "clip": WORLD_THEMES[0], "loop": True,
                     "volume": MUSIC_VOLUME}
        world_music = [{"type": "WorldMusic", "source": "SoundManager/PlayArea",
                        "themes": WORLD_THEMES}]
    return {
        "name": "SoundManager",
        "components": [{
            "type": "SoundManager",
            "audioSrc": "SoundManager/Main", "audio2Src": "SoundManager/Second",
            "playAreaScr": "SoundManager/PlayArea",
            "menuClip": music("menu_music"), "buttonClip": clip("button"),
            "playAreaClip": WORLD_THEMES[0], "winClip": clip("win"),
            "failClip": clip("fail"), "fail2Clip": clip("fail2"),
            "boosterClip": clip("booster"), "coinClip": clip("coin"), "starClip": clip("star"),
            "countDownClip": clip("countdown"), "coundDownEndClip": clip("countdown_end"),
            "checkPointClip": clip("checkpoint"), "coinCounterClip": clip("coin_counter"),
            "loadingClip": clip("loading"),
            "startsnd": [clip(f"intro{i}") for i in range(1, 5)],
        }, *world_music],
        "children": [
            {"name": "Main", "components": [main]},
            {"name": "Second", "components": [{"type": "AudioSource", "playOnStart": False}]},
            {"name": "PlayArea", "components": [play_area]},
        ],
    }
