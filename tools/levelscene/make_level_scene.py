#!/usr/bin/env python3
"""Writes the level scene, content/scenes/Ingame_samba-1.json.

The scene holds every car and every level template (all inactive: the level controller
builds and activates the chosen car and plays a copy of the chosen template), the cameras, the
sound manager, the pages and the driving controls. The templates and the cars are deferred: a
level's or a car's file is read only when that level or car is played, so the scene costs the
same with any number of levels and builds one car. Levels are the content/levels/levelN.json files
present, in number order; cars are content/cars/car1.json .. car10.json.

Run from anywhere: python3 tools/levelscene/make_level_scene.py
"""
import json
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from scenekit import BLUE, LEAST_DIM, PLATE, image, rect, sound_manager, text  # noqa: E402

CONTENT = ROOT / "content"
CARS = 10
FADE_CLIP = "animations/fadeinout.json"
STARS_CLIP = "animations/stars.json"


def button(name, caption, offset, calls=(), box=(220, 80), color=BLUE,
           target="GameController"):
    return {"name": name, "components": [
        rect(box, offset), image(color),
        {"type": "Button", "onClick": [{"target": target, "call": c} for c in calls]}],
        "children": [text("Label", caption, 30, box=box)]}


def switch(name, caption, style):
    return {"name": name, "components": [
        rect((360, 80), (0, 20)), image((0.3, 0.3, 0.35, 1)),
        {"type": "Button", "onClick": [{"target": "GameController",
                                        "call": "ControlsStyleSwitch.ChangeControls",
                                        "arg": style}]}],
        "children": [text("Label", caption, 30, box=(360, 80))]}


# The pause and settings pages stand over the outcome pages: they hide what lies under them, so
# that two pages' buttons never show at once.
MENU_DIM = (0, 0, 0, 0.9)


def page(name, title, children, color=(0, 0, 0, 0.6), extra=()):
    # A page that hardly dims the world behind its title gives the title a backing of its own.
    plate = PLATE if color[3] < LEAST_DIM else None
    return {"name": name, "active": False,
            "components": [rect((1280, 720)), image(color), *extra],
            "children": [text("Title", title, 54, offset=(0, 200), box=(360, 90), plate=plate)]
            + children}


def fader(name):
    return {"name": name, "components": [
        rect((1280, 720)), image((0, 0, 0, 0), raycast=False),
        {"type": "Animator", "triggers": ["fadeinout"], "clips": [FADE_CLIP]}]}


def level_numbers():
    numbers = []
    for path in (CONTENT / "levels").glob("level*.json"):
        match = re.fullmatch(r"level(\d+)\.json", path.name)
        if match:
            numbers.append(int(match.group(1)))
    numbers.sort()
    if numbers != list(range(1, len(numbers) + 1)):
        raise SystemExit(f"level files must be numbered 1..N without gaps, found {numbers}")
    return numbers


def controller(levels):
    pages = "Canvas/"
    return {
        "name": "GameController",
        "components": [
            {
                "type": "GameController",
                "mainCam": "MainCamera", "vehicleCamera": "MainCamera",
                "levelCompletePage": pages + "LevelCompletePage",
                "PreLevelCompletePage": pages + "PreLevelCompletePage",
                "levelFailPage": pages + "LevelFailPage",
                "pausePage": pages + "PausePage",
                "settingspage": pages + "SettingsPage",
                "preLevelFailPage": pages + "PreLevelFailPage",
                "HelpObj": pages + "HelpObj",
                "Chnacepopup": pages + "Chnacepopup",
                "CurntlvlTxt": pages + "LevelCaption/Text",
                "timerText": pages + "Timer",
                "canvusObj": "Canvas",
                "stars": [pages + f"LevelCompletePage/Stars/Star{i}" for i in range(1, 4)],
                "starSprite": "textures/ui_star.png",
                "collectedCoinsTxt": pages + "Coins/Count",
                "starsParent": pages + "LevelCompletePage/Stars",
                "coinsParent": pages + "Coins",
                "screenFader": pages + "ScreenFader",
                "screenFader2": pages + "ScreenFader2",
                "pauseBtn": pages + "PauseButton",
                "settingsBtn": pages + "SettingsButton",
                "introNums": pages + "IntroNums",
                "IntroCam": "IntroCamera",
                "IntroCamPos": [f"IntroCamPositions/Shot{i}" for i in range(1, 5)],
                "allCars": [f"Cars/Car{k}" for k in range(1, CARS + 1)],
                "allLevels": [f"Levels/Level{n}" for n in levels],
            },
            {"type": "MobileEditorControlsHandler"},
            {"type": "ControlsStyleSwitch", "SteerControl": "Canvas/SettingsPage/SteerControl",
             "ButtonControl": "Canvas/SettingsPage/ButtonControl"},
        ],
    }


def cameras():
    shots = [(7, 3.5, -6), (-7, 2.5, 5), (5, 1.8, 12), (0, 6, -11)]
    return [
        {"name": "MainCamera", "position": [0, 4, -8], "components": [
            {"type": "Camera", "fieldOfView": 60, "farPlane": 1500},
            {"type": "VehicleCamera"},
            {"type": "LC_Cam"}]},
        {"name": "IntroCamera", "active": False, "position": list(shots[0]), "components": [
            {"type": "Camera", "fieldOfView": 55, "depth": 1, "farPlane": 1500},
            {"type": "LookAtObj"}]},
        {"name": "IntroCamPositions", "children": [
            {"name": f"Shot{i + 1}", "position": list(p)} for i, p in enumerate(shots)]},
    ]


def canvas():
    white = "textures/ui_white.png"
    stars = [{"name": f"Star{i}", "components": [
        rect((110, 110), ((i - 2) * 140, 70)), image(sprite="textures/ui_star_empty.png")]}
        for i in range(1, 4)]
    complete = page("LevelCompletePage", "过关!", [
        {"name": "Stars", "components": [
            rect((500, 140), (0, 0)),
            {"type": "Animator", "defaultClip": STARS_CLIP}],
         "children": stars},
        button("Next", "下一关", (160, -200), calls=["GameController.NextClick"]),
        button("Home", "主页", (-160, -200), calls=["GameController.HomeClick"]),
    ])
    fail = page("LevelFailPage", "失败了", [
        button("Retry", "重试", (160, -160), calls=["GameController.RetryClick"]),
        button("Home", "主页", (-160, -160), calls=["GameController.HomeClick"]),
        button("Skip", "看视频跳过此关", (0, -20), box=(360, 80), calls=["GameController.SkipLevel"]),
    ])
    # The continue offer is the page itself: closing the offer hides the page, and the next
    # offer shows it again with its controls.
    offer = "Canvas/PreLevelFailPage"
    prefail = page("PreLevelFailPage", "继续吗?", [
        text("Offer", "观看视频, 从存档点继续", 32, offset=(0, 60), box=(700, 60)),
        # The track shows the bar's whole length while the fill is short.
        {"name": "FillTrack", "components": [
            rect((512, 42), (0, -20)), image((0.15, 0.16, 0.22, 1), sprite=white)]},
        {"name": "Fill", "components": [
            rect((500, 30), (0, -20)),
            {**image((1, 0.8, 0.1, 1), sprite=white), "fillAmount": 0.1}]},
        button("Continue", "继续", (160, -160), calls=["failwatch.CountinueSuccess"],
               target=offer),
        button("NoThanks", "不用了", (-160, -160), calls=["failwatch.CallFail"], target=offer),
    ], extra=[{"type": "failwatch", "FIllImage": offer + "/Fill"}])
    pause = page("PausePage", "暂停", [
        button("Resume", "继续", (0, 40), calls=["GameController.ResumeClick"]),
        button("Home", "主页", (-160, -120), calls=["GameController.HomeClick"]),
        button("Retry", "重试", (160, -120), calls=["GameController.RetryClick"]),
        button("Skip", "看视频跳过此关", (0, -240), box=(360, 80), calls=["GameController.SkipLevel"]),
    ], color=MENU_DIM)
    # The steering switch shows the choice not in use: with arrows, a switch to the wheel.
    settings = page("SettingsPage", "设置", [
        button("Resume", "继续", (0, -160), calls=["GameController.ResumeClick"]),
        switch("SteerControl", "换成方向盘", 0),
        switch("ButtonControl", "换成按键", 1),
    ], color=MENU_DIM)
    help_page = page("HelpObj", "玩法", [
        text("Gas", "右边踏板加速, 左边踏板刹车", 32, offset=(0, 60), box=(900, 60)),
        text("Steer", "左下角控制方向, 冲过终点!", 32, offset=(0, 0), box=(900, 60)),
        button("Ok", "知道了", (0, -160), calls=["GameController.HideHelp"]),
    ])
    intro = {"name": "IntroNums", "components": [rect((400, 200), (0, 120))],
             "children": [text(f"Shot{i + 1}", caption, 110, box=(300, 160), active=False,
                               color=(1, 0.85, 0.2, 1), plate=PLATE)
                          for i, caption in enumerate(["3", "2", "1", "出发!"])]}
    children = [
        {"name": "LevelCaption", "components": [rect((260, 70), (0, 310)), image(PLATE)],
         "children": [text("Text", "关卡", 40, box=(260, 70))]},
        text("Timer", "0:00", 40, offset=(540, 310), box=(180, 70), plate=PLATE),
        {"name": "Coins", "components": [rect((200, 70), (-540, 310)), image(PLATE, raycast=False)],
         "children": [text("Count", " 0", 40, box=(200, 70))]},
        intro,
        # The fades darken the world and the chrome under every page: a page opened while one
        # runs is seen whole, also when the pause freezes the fade's game time.
        fader("ScreenFader"), fader("ScreenFader2"),
        help_page,
        {"name": "Chnacepopup", "active": False, "components": [
            rect((600, 100), (0, 150)), image((0, 0, 0, 0.6))],
         "children": [text("Text", "回到存档点…", 40, box=(600, 100))]},
        prefail, fail,
        page("PreLevelCompletePage", "太棒了!", [], color=(0, 0, 0, 0)),
        complete,
        # The in-level menus stand over every outcome page: what is drawn on top takes the
        # touch, so the pause button works over the continue offer and the pause page covers it.
        button("PauseButton", "暂停", (-560, 230), box=(120, 70),
               calls=["GameController.ShowPausePage"]),
        button("SettingsButton", "设置", (-420, 230), box=(120, 70),
               calls=["GameController.ShowSettingsPage"]),
        pause, settings,
    ]
    return {"name": "Canvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 1}],
        "children": children}


def controls():
    def pedal(name, offset):
        sprite = f"textures/ui_pedal_{name.lower()}.png"
        return {"name": name, "components": [rect((160, 160), offset, (1, 0)),
                                             image((1, 1, 1, 0.8), sprite=sprite),
                                             {"type": "Pedal"}]}

    def arrow(name, offset):
        sprite = f"textures/ui_arrow_{name.lower()}.png"
        return {"name": name, "components": [rect((150, 150), offset, (0, 0)),
                                             image((1, 1, 1, 0.8), sprite=sprite),
                                             {"type": "SteerButton"}]}

    return {"name": "Controls", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720]},
        {"type": "OnScreenControls", "gasPedal": "Controls/Gas", "brakePedal": "Controls/Brake",
         "leftButton": "Controls/Left", "rightButton": "Controls/Right",
         "steeringWheel": "Controls/Wheel"}],
        "children": [
            {"name": "TouchArea", "components": [rect((1280, 720)), image((0, 0, 0, 0)),
                                                 {"type": "TouchArea"}]},
            pedal("Gas", (-120, 130)), pedal("Brake", (-310, 130)),
            arrow("Left", (120, 120)), arrow("Right", (300, 120)),
            {"name": "Wheel", "active": False, "components": [
                rect((260, 260), (200, 170), (0, 0)),
                image((1, 1, 1, 0.8), sprite="textures/ui_wheel.png"),
                {"type": "SteeringWheel", "maxAngle": 180, "returnSpeed": 540}]},
        ]}


def wheel_effects():
    """Dust at the driven car's wheels when they slide or land, sparks when it hits hard: the
    component follows the current car and sends the particles through its two systems."""
    dust = {"type": "ParticleSystem", "playOnEnable": False, "maxParticles": 600,
            "shape": "sphere", "shapeSize": [0.25, 0, 0], "speed": [0.2, 1.0],
            "lifetime": [0.8, 1.6], "gravity": [0, 0.3, 0], "drag": 1.5, "startSize": 0.5,
            "endSize": 2.2, "colors": [[0.78, 0.72, 0.62, 0.5], [0.66, 0.62, 0.56, 0.45]],
            "fadeOut": 0.8, "look": "dot", "blend": "alpha", "seed": 3}
    sparks = {"type": "ParticleSystem", "playOnEnable": False, "maxParticles": 300,
              "shape": "point", "speed": [3, 9], "lifetime": [0.25, 0.6],
              "gravity": [0, -9.81, 0], "drag": 0.5, "startSize": 0.14, "endSize": 0.05,
              "colors": [[1, 0.9, 0.5, 1], [1, 0.65, 0.2, 1]], "useEndColor": True,
              "endColor": [1, 0.25, 0.05, 1], "fadeOut": 0.4, "stretch": 0.04, "look": "dot",
              "blend": "additive", "seed": 4}
    return {"name": "WheelEffects", "components": [
        {"type": "WheelEffects", "dust": "WheelEffects/Dust", "sparks": "WheelEffects/Sparks"}],
        "children": [{"name": "Dust", "components": [dust]},
                     {"name": "Sparks", "components": [sparks]}]}


def scene():
    levels = level_numbers()
    # The ad service keeps the first copy across scenes; this one serves a run started here.
    objects = [sound_manager(menu_music=False), {"name": "AdService", "prefab": "services/ad_service"},
               controller(levels)] + cameras() + [
        {"name": "Cars", "children": [
            {"name": f"Car{k}", "prefab": f"cars/car{k}", "active": False, "position": [0, 0.6, 0],
             "deferred": True}
            for k in range(1, CARS + 1)]},
        {"name": "Levels", "children": [
            {"name": f"Level{n}", "prefab": f"levels/level{n}", "active": False, "deferred": True}
            for n in levels]},
        wheel_effects(),
        canvas(),
        controls(),
    ]
    return {"objects": objects}


if __name__ == "__main__":
    out = CONTENT / "scenes" / "Ingame_samba-1.json"
    out.write_text(json.dumps(scene(), ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
