#!/usr/bin/env python3
"""Writes the menu scene, content/scenes/menu.json.

The scene holds the menu controller (lvlSelection) and its start (MenuLoading), the garage
set with the ten cars (all inactive: the controller shows the one on view) and its orbit
camera, and one canvas with the menu page, the garage page, the level grid of 45 groups of
four buttons with its way back to the garage, the sound switch and the loading overlay. Only the overlay shows at start; the
first bar run (or a later visit) hides it and opens the garage.

Run from anywhere: python3 tools/menuscene/make_menu_scene.py
"""
import json
import math
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from scenekit import BLUE, LEAST_DIM, PLATE, image, rect, sound_manager, text  # noqa: E402

CONTENT = ROOT / "content"
CARS = 10
GROUPS = 45
PER_GROUP = 4
GROUPS_PER_ROW = 5
MENU = "Menu"
WHITE = "textures/ui_white.png"
# A dark label for a light control.
DARK_INK = (0.1, 0.08, 0.05, 1)

# The garage camera sits this far behind and above the orbit pivot, aimed at it.
CAMERA_BACK = 7.0
CAMERA_UP = 2.5
# The car spot: cars rest on the floor top (height 0), the pivot looks at their middle.
PIVOT = [0, 0.5, 0]
# The orbit clamps the pivot's pitch to its lower bound on its first turn; starting there
# keeps the view from jumping when the garage opens.
PIVOT_MIN_PITCH = 10


def call(operation, arg=None):
    binding = {"target": MENU, "call": f"lvlSelection.{operation}"}
    if arg is not None:
        binding["arg"] = arg
    return binding


def button(name, caption, offset, calls=(), box=(220, 80), color=BLUE, active=True,
           ink=(1, 1, 1, 1)):
    return {"name": name, "active": active, "components": [
        rect(box, offset), image(color), {"type": "Button", "onClick": list(calls)}],
        "children": [text("Label", caption, 30, box=box, color=ink)]}


def page(name, title, children, color=(0, 0, 0, 0.6), raycast=True):
    # A page that hardly dims the world behind its title gives the title a backing of its own.
    plate = PLATE if color[3] < LEAST_DIM else None
    return {"name": name, "active": False,
            "components": [rect((1280, 720)), image(color, raycast=raycast)],
            "children": [text("Title", title, 54, offset=(0, 300), box=(300, 90), plate=plate)]
            + children}


def menu_loading():
    return {"name": "MenuLoading", "components": [{
        "type": "MenuLoading", "MObj": MENU,
        "Loadbar": "Canvas/Loading/Bar", "loadingtxt": "Canvas/Loading/Text"}]}


def controller():
    pages = "Canvas/"
    return {"name": MENU, "components": [{
        "type": "lvlSelection",
        "menupage": pages + "MenuPage",
        "upgradepage": pages + "UpgradePage",
        "lvlselctionpag": pages + "LevelPage",
        "loadingpg": pages + "Loading",
        "nextbtn": pages + "UpgradePage/Next",
        "prevbtn": pages + "UpgradePage/Prev",
        "garageObj": "Garage",
        "LevelHolder": pages + "LevelPage/LevelHolder",
        "AllCarHolder": "Garage/AllCarHolder",
        "UnlockInfoObj": pages + "UpgradePage/UnlockInfo",
        "unlockInfotxt": pages + "UpgradePage/UnlockInfo/Text",
        "sndObj": pages + "Sound/SoundOff",
    }]}


def garage():
    pitch = math.degrees(math.atan2(CAMERA_UP, CAMERA_BACK))
    cars = [{"name": f"Car{k}", "prefab": f"cars/car{k}", "active": False,
             "position": [0, 0.6, 0]} for k in range(1, CARS + 1)]
    return {"name": "Garage", "active": False, "children": [
        {"name": "AllCarHolder", "children": cars},
        {"name": "Floor", "position": [0, -0.5, 0], "components": [
            {"type": "BoxCollider", "size": [30, 1, 30]},
            {"type": "MeshRenderer", "mesh": "box", "size": [30, 1, 30],
             "materials": ["materials/level_road.json"]}]},
        {"name": "OrbitPivot", "position": PIVOT, "rotation": [PIVOT_MIN_PITCH, 0, 0],
         "components": [{"type": "CameraMovementHandler", "CameraMode": "FreeHand",
                         "yMinLimit": PIVOT_MIN_PITCH, "yMaxLimit": 80,
                         "targetPos": PIVOT}],
         "children": [
             {"name": "GarageCamera", "position": [0, CAMERA_UP, -CAMERA_BACK],
              "rotation": [round(pitch, 3), 0, 0],
              "components": [{"type": "Camera", "fieldOfView": 50, "farPlane": 500}]}]},
    ]}


def menu_page():
    return page("MenuPage", "特技赛车", [
        button("Play", "开始", (0, 0), calls=[call("PlayBtn")], box=(300, 100)),
        button("MoreGames", "更多游戏", (0, -140), calls=[call("Moregames")], box=(300, 90),
               color=(0.3, 0.3, 0.35, 1)),
    ])


def upgrade_page():
    # Clear and click-through: the car and the orbit camera's drags show behind it.
    return page("UpgradePage", "车库", [
        button("Next", "下一辆", (520, 0), calls=[call("NextCar")], box=(180, 90)),
        button("Prev", "上一辆", (-520, 0), calls=[call("PrevCar")], box=(180, 90),
               active=False),
        button("Select", "选择", (0, -280), calls=[call("OpenLvlPage")], box=(260, 90)),
        {"name": "UnlockInfo", "active": False, "components": [
            rect((500, 80), (0, -170)), image((0, 0, 0, 0.75))],
         "children": [text("Text", "", 34, box=(500, 80), color=(1, 0.85, 0.2, 1))]},
        button("WatchAd", "看视频得金币", (480, -280), calls=[call("watchaddcoins")],
               box=(260, 80), color=(0.95, 0.6, 0.1, 1), ink=DARK_INK),
    ], color=(0, 0, 0, 0), raycast=False)


def level_button(n, offset, path):
    # The number in the upper part and the lock below it: three digits leave no room beside.
    size = (54, 54)
    return {"name": f"Level{n}", "components": [
        rect(size, offset), image(BLUE),
        {"type": "Button", "onClick": [call("OpenLvl", {"object": path + "/Label"})]}],
        "children": [
            {"name": "Lock", "components": [
                rect((16, 16), (0, -17)),
                image(sprite="textures/ui_lock.png", raycast=False)]},
            {"name": "Label", "components": [
                rect((54, 34), (0, 9)), {"type": "Text", "text": "", "size": 26,
                                         "color": [1, 1, 1, 1]}]},
        ]}


def level_grid(base):
    """45 groups of four, five groups to a row: every level is on screen at once."""
    step, group_step, row_step = 58, 250, 58
    rows = math.ceil(GROUPS / GROUPS_PER_ROW)
    groups = []
    for g in range(GROUPS):
        row, column = divmod(g, GROUPS_PER_ROW)
        offset = ((column - (GROUPS_PER_ROW - 1) / 2) * group_step,
                  ((rows - 1) / 2 - row) * row_step)
        name = f"Group{g + 1}"
        buttons = [level_button(PER_GROUP * g + i + 1, ((i - (PER_GROUP - 1) / 2) * step, 0),
                                f"{base}/{name}/Level{PER_GROUP * g + i + 1}")
                   for i in range(PER_GROUP)]
        groups.append({"name": name, "components": [rect((232, 54), offset)],
                       "children": buttons})
    return {"name": "Grid", "components": [rect((1250, rows * row_step))], "children": groups}


def level_page():
    holder = "Canvas/LevelPage/LevelHolder"
    # Back to the garage, the way the menu opens it; top right, across from the sound switch,
    # in the same look.
    back = button("Back", "返回", (550, 320), calls=[call("PlayBtn")], box=(150, 70),
                  color=(0.3, 0.3, 0.35, 1))
    return page("LevelPage", "选择关卡", [
        {"name": "LevelHolder", "components": [rect((1280, 560), (0, -30))],
         "children": [level_grid(holder + "/Grid")]},
        back,
    ])


def sound_button():
    # The switch says in words whether the sound is on: the off indicator covers the "on"
    # label with its own.
    box = (150, 70)
    return {"name": "Sound", "components": [
        rect(box, (-550, 320)), image((0.3, 0.3, 0.35, 1)),
        {"type": "Button", "onClick": [call("SoundOnOff")]}],
        "children": [
            text("Label", "声音: 开", 28, box=box),
            {"name": "SoundOff", "active": False, "components": [
                rect(box), image((0.7, 0.12, 0.12, 1), raycast=False)],
             "children": [text("Label", "声音: 关", 28, box=box)]},
        ]}


def loading():
    return {"name": "Loading", "components": [rect((1280, 720)), image((0.05, 0.05, 0.1, 1))],
            "children": [
                text("Title", "特技赛车", 64, offset=(0, 120), box=(800, 100)),
                {"name": "BarBack", "components": [
                    rect((600, 30), (0, -120)), image((0.2, 0.2, 0.25, 1), sprite=WHITE)]},
                {"name": "Bar", "components": [
                    rect((600, 30), (0, -120)),
                    {**image((1, 0.8, 0.1, 1), sprite=WHITE), "fillAmount": 0}]},
                text("Text", "加载..", 34, offset=(0, -180), box=(400, 60)),
            ]}


def canvas():
    # The overlay comes last so that it covers everything while it shows.
    return {"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720]}],
        "children": [menu_page(), upgrade_page(), level_page(), sound_button(), loading()]}


def scene():
    # The ad service keeps the first copy across scenes; this one serves a run started here.
    return {"objects": [
        sound_manager(menu_music=True),
        {"name": "AdService", "prefab": "services/ad_service"},
        menu_loading(),
        controller(),
        garage(),
        canvas(),
    ]}


if __name__ == "__main__":
    out = CONTENT / "scenes" / "menu.json"
    out.write_text(json.dumps(scene(), ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
