#!/usr/bin/env python3
"""Writes the rewarded-video panels (scenes/prefabs/ads_*.json), the canvas that carries them
with the AdsManager (scenes/prefabs/ads_canvas.json) and the ad test bench scene
(scenes/AdsTest.json). Commit the output."""
import scene_kit as kit

TOOL = "make_ads.py"

CARD = (0.15, 0.18, 0.29, 1)
INK = (0.08, 0.09, 0.12, 1)
GREEN = (0.22, 0.72, 0.36, 1)
GREY = (0.38, 0.41, 0.48, 1)
GOLD = (0.98, 0.72, 0.18, 1)
ORANGE = (0.95, 0.52, 0.2, 1)
BLUE = (0.25, 0.55, 0.95, 1)
MUTED = (0.75, 0.8, 0.9, 1)
CARD_W, CARD_H = 720, 600


def ui(name, pos, size, components=(), children=(), active=True, amin=(0.5, 0.5), amax=(0.5, 0.5),
       pivot=(0.5, 0.5)):
    return kit.ui(name, amin, amax, pivot, pos, size, components, children, active)


def image(sprite="rounded", color=CARD, raycast=False):
    return {"type": "Image", "sprite": sprite, "color": list(color), "raycastTarget": raycast}


def label(name, ru, en, size, pos, wh, color=(1, 1, 1, 1), wrap=False, active=True):
    return ui(name, pos, wh, [
        {"type": "Text", "text": en, "fontSize": size, "color": list(color), "alignment": 4,
         "raycastTarget": False, "wrap": wrap},
        {"type": "Localizations", "typeContent": 0, "rusText": ru, "engText": en}], active=active)


def glyph(name, value, size, pos, wh, color):
    return ui(name, pos, wh, [{"type": "Text", "text": value, "fontSize": size,
                               "color": list(color), "alignment": 4, "raycastTarget": False}])


def button(name, ru, en, pos, wh, color, text_color=(1, 1, 1, 1), hides_panel=False):
    components = [image("rounded", color, True), {"type": "Button"}]
    if hides_panel:
        components.append({"type": "PanelHideButton"})
    return ui(name, pos, wh, components,
              [label("Label", ru, en, 44, (0, 0), wh, text_color)])


def badge(colour, mark):
    """The round sign at the top of a card."""
    return ui("Badge", (0, CARD_H / 2), (170, 170), [image("circle", CARD)],
              [ui("Disc", (0, 0), (150, 150), [image("circle", colour)]),
               glyph("Mark", mark, 88, (0, 4), (150, 150), INK)])


def panel(name, children, accent):
    """An animated panel: a shade over the screen that takes every tap, a card, and its parts as
    direct children so the code finds them by name. Hidden until shown."""
    return ui(name, (0, 0), (CARD_W, CARD_H), [
        {"type": "Animator", "showDuration": 0.28, "hideDuration": 0.2,
         "shownScale": [1, 1, 1], "hiddenScale": [0.85, 0.85, 1]},
        {"type": "FuncAnim"}], [
        ui("Shade", (0, 0), (6000, 6000), [image("white", (0.02, 0.03, 0.06, 0.72), True)]),
        ui("Border", (0, 0), (CARD_W + 8, CARD_H + 8), [image("rounded", accent)]),
        ui("Card", (0, 0), (CARD_W, CARD_H), [image("rounded", CARD)]),
    ] + children, active=False)


def question_panel():
    return panel("AdsQuestionPanel", [
        badge(GOLD, "▶"),
        label("Title", "Посмотреть видео?", "Watch a video?", 60, (0, 120), (680, 90)),
        label("TextProduct", "Посмотрите короткое видео до конца, и этот цвет откроется навсегда",
              "Watch a short video to the end and this colour is yours for good", 40,
              (0, 5), (640, 150), MUTED, wrap=True),
        label("TextCharge", "Посмотрите короткое видео до конца, и награда сразу будет вашей",
              "Watch a short video to the end and the reward is yours at once", 40,
              (0, 5), (640, 150), MUTED, wrap=True, active=False),
        button("OK", "СМОТРЕТЬ", "WATCH", (165, -200), (300, 104), GREEN),
        button("NO", "НЕТ", "NO", (-165, -200), (300, 104), GREY),
    ], GOLD)


def load_panel():
    return panel("AdsLoadPanel", [
        badge(BLUE, "◔"),
        label("Title", "Видео загружается…", "Loading the video…", 60, (0, 120), (680, 90)),
        label("Hint", "Награда придёт, как только видео закончится",
              "Your reward arrives as soon as the video ends", 40, (0, 5), (640, 150), MUTED,
              wrap=True),
        button("Close", "ЗАКРЫТЬ", "CLOSE", (0, -200), (380, 104), GREY),
    ], BLUE)


def result_panel(name, colour, mark, title_ru, title_en, hint_ru, hint_en, ok_ru, ok_en):
    return panel(name, [
        badge(colour, mark),
        label("Title", title_ru, title_en, 64, (0, 120), (680, 90)),
        label("Hint", hint_ru, hint_en, 40, (0, 5), (640, 150), MUTED, wrap=True),
        button("OkButton", ok_ru, ok_en, (0, -200), (380, 104), colour, INK, hides_panel=True),
    ], colour)


def panels():
    return {
        "ads_question_panel.json": question_panel(),
        "ads_load_panel.json": load_panel(),
        "ads_finish_panel.json": result_panel(
            "AdsFinishPanel", GREEN, "✓", "Награда получена!", "Reward received!",
            "Спасибо, что досмотрели видео", "Thanks for watching to the end", "ОТЛИЧНО", "GREAT"),
        "ads_no_finish_panel.json": result_panel(
            "AdsNoFinishPanel", ORANGE, "!", "Видео не досмотрено", "Video not finished",
            "Награда даётся только за просмотр до конца", "The reward is only for watching to the end",
            "ПОНЯТНО", "GOT IT"),
        "ads_no_video_panel.json": result_panel(
            "AdsNoVideoPanel", GOLD, "…", "Видео пока нет", "No video right now",
            "Попробуйте чуть позже", "Please try again a little later", "ХОРОШО", "OK"),
    }


def ads_canvas():
    """The AdsManager with its five panels on a canvas drawn over every other one."""
    names = {"panelQuestionRewardsAds": "AdsQuestionPanel", "panelLoad": "AdsLoadPanel",
             "panelFinish": "AdsFinishPanel", "panelNoFinish": "AdsNoFinishPanel",
             "panelVideoNoLoaded": "AdsNoVideoPanel"}
    manager = {"type": "AdsManager", "isShowPanelQuestion": True, "isShowPanelLoad": True,
               "isShowPanelFinish": True, "isShowPanelNoFinish": True,
               "isShowPanelVideoNoLoaded": True}
    manager.update({field: "./" + child for field, child in names.items()})
    return {"name": "AdsCanvas", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1080], "matchWidthOrHeight": 0.5,
         "sortingOrder": 100}, manager],
        "children": [{"prefab": "prefabs/" + f} for f in panels()]}


def ads_test():
    bench = ui("Bench", (0, 0), (680, 600), [image("rounded", (0.09, 0.11, 0.18, 0.9))], [
        label("Title", "ПРОВЕРКА РЕКЛАМЫ", "AD TEST BENCH", 60, (0, 240), (640, 90)),
        button("But0", "РЕКЛАМА НА ЭКРАН", "FULL-SCREEN AD", (0, 120), (600, 100), BLUE),
        button("But1", "ВИДЕО С НАГРАДОЙ", "REWARDED VIDEO", (0, 0), (600, 100), GREEN),
        button("But2", "БЕЗ ВОПРОСА", "NO QUESTION", (0, -120), (600, 100), GOLD,
               INK),
        label("Hint", "--ads always | never | slow | house", "--ads always | never | slow | house",
              30, (0, -235), (640, 60), MUTED),
    ])
    return {"comment": "Generated by tools/make_ads.py; edit the tool, not this file.", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2, -10],
         "components": [{"type": "Camera", "backgroundColor": [0.16, 0.22, 0.34, 1]}]},
        {"name": "AdNetworkController", "components": [
            {"type": "AdNetworkController", "loadBanerOnStart": True, "typeBanner": 1,
             "testMediationOnStart": False}]},
        {"name": "Ader", "components": [{"type": "Ader", "adTime": 30}]},
        {"name": "AdsBetweenScenes", "components": [
            {"type": "AdsBetweenScenes", "countScenesBetweenAds": 3}]},
        {"name": "Canvas", "components": [
            {"type": "Canvas", "referenceResolution": [1080, 1080], "matchWidthOrHeight": 0.5},
            {"type": "Test", "but0": "./Bench/But0", "but1": "./Bench/But1",
             "but2": "./Bench/But2"}], "children": [bench]},
        {"prefab": "prefabs/ads_canvas.json"},
    ]}


def write(path, data):
    kit.write(path, data, TOOL)


if __name__ == "__main__":
    for name, data in panels().items():
        write("prefabs/" + name, data)
    write("prefabs/ads_canvas.json", ads_canvas())
    write("AdsTest.json", ads_test())
    print("ads: 5 panels, ads_canvas, AdsTest")
