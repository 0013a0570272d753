#!/usr/bin/env python3
"""Writes the start-up scene, content/scenes/startup.json (build index 0).

The scene holds the ad service (its loading overlay shows while the feed downloads), the feed
loader XMLMenu with its hidden promotion page and close button, the template of one promotion
button (kept under an inactive holder, so only its copies show), and the start-up services:
the reminder notifications and analytics, on an object that stays for the whole run.

Run from anywhere: python3 tools/startupscene/make_startup_scene.py
"""
import json
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
from scenekit import image, rect, text  # noqa: E402

CONTENT = ROOT / "content"
WHITE = "textures/ui_white.png"
PAGE = "PromoCanvas/PromoPage"

# Hours after each start, and what the reminder says.
REMINDERS = [
    (24, "油箱已经加满，赛道在等你！回来挑战新的特技关卡吧。"),
    (48, "新的关卡已经准备好了，看看你能不能三星通关！"),
    (72, "车库里的新车正在等你解锁，快来试驾吧。"),
    (168, "好久不见！回来完成更多惊险的飞跃和翻滚吧。"),
]


def promo_page():
    close = {"name": "Close", "active": False, "components": [
        rect((90, 90), (580, 300)), image((0.85, 0.2, 0.2, 1), sprite=WHITE),
        {"type": "Button", "onClick": [{"target": "XMLMenu", "call": "XMLMenu.closemenuad"}]}],
        "children": [text("Label", "关闭", 30, box=(90, 90))]}
    apps = {"name": "Apps", "components": [rect((1100, 420), (0, -20)),
                                           {"type": "RowLayout", "spacing": 40}]}
    return {"name": "PromoPage", "active": False, "components": [
        rect((1280, 720)), image((0.04, 0.05, 0.09, 0.96), sprite=WHITE)],
        "children": [text("Title", "推荐游戏", 54, offset=(0, 280), box=(800, 90)),
                     apps, close]}


def promo_canvas():
    # Above the ad service's loading overlay, which stays up until the game moves on.
    return {"name": "PromoCanvas", "components": [
        {"type": "Canvas", "referenceResolution": [1280, 720], "sortOrder": 40}],
        "children": [promo_page()]}


def button_template():
    # A card holding the picture in a white frame and the label below it: the row of buttons
    # lays out and shrinks the whole card.
    button = {"name": "PromoButton", "components": [
        rect((360, 420)), image((0.16, 0.19, 0.28, 1), sprite=WHITE),
        {"type": "Button"},
        {"type": "PromoApp", "_image": "Templates/PromoButton/Picture"}],
        "children": [
            {"name": "Frame", "components": [
                rect((360, 360), (0, 30)), image((1, 1, 1, 1), sprite=WHITE, raycast=False)]},
            {"name": "Picture", "components": [rect((340, 340), (0, 30)), image(raycast=False)]},
            text("Label", "立即下载", 28, offset=(0, -180), box=(360, 60))]}
    return {"name": "Templates", "active": False, "children": [button]}


def feed_loader():
    return {"name": "XMLMenu", "components": [{
        "type": "XMLMenu",
        "_promoButton": "Templates/PromoButton",
        "_parent": PAGE + "/Apps",
        "_menuadd": PAGE,
        "_closemenuadbutton": PAGE + "/Close",
    }]}


def services():
    return {"name": "StartupServices", "components": [
        {"type": "NotificationManager", "_gameName": "特技赛车",
         "_notifications": [{"Message": m, "Delay": d} for d, m in REMINDERS]},
        {"type": "AnalyticsInit"},
        {"type": "KeepAcrossScenes"}]}


def scene():
    return {"objects": [
        {"name": "AdService", "prefab": "services/ad_service"},
        promo_canvas(),
        button_template(),
        feed_loader(),
        services(),
    ]}


if __name__ == "__main__":
    out = CONTENT / "scenes" / "startup.json"
    out.write_text(json.dumps(scene(), ensure_ascii=False, indent=1) + "\n", encoding="utf-8")
