#!/usr/bin/env python3
"""Writes the front end's scenes: "Menu" (scenes/Menu.json) and "Shop" (scenes/Shop.json).
The location choice lists scenes/locations.json in order: to offer a new location, add its
entry there (scene name, name in each language, picture) and run this tool again."""
import json
import os

from scene_ui import (PALETTE, TOUCH, at, both, button, canvas, connecting_screen, fill, image,
                      label, modal, node, text, value)

ROOT = os.path.join(os.path.dirname(__file__), "..", "scenes")
HEADER = "Made by tools/make_front.py; edit that tool (or scenes/locations.json) and run it again."

# The web pages the menu opens; any http or https address.
PRIVACY_POLICY = "https://squall.example.org/privacy"
MORE_GAMES = "https://squall.example.org/games"

# The carousel's colours in order; the first is free.
TORNADO_COLORS = [
    (1, 0.5568, 0, 1),        # orange
    (0.2, 0.55, 1, 1),        # sky blue
    (0.3, 0.85, 0.35, 1),     # green
    (0.9, 0.2, 0.25, 1),      # red
    (0.65, 0.35, 0.95, 1),    # violet
    (1, 0.85, 0.15, 1),       # yellow
    (0.1, 0.85, 0.8, 1),      # turquoise
    (1, 0.45, 0.75, 1),       # pink
    (0.95, 0.95, 0.95, 1),    # white
    (0.25, 0.25, 0.3, 1),     # storm grey
]

CONNECTING_SECONDS = 2.0


# The ad banner takes the bottom strip (12 % of the short side); nothing a finger needs goes there.
BANNER = 100


def keeper():
    return {"name": "SaveManager", "components": [{"type": "SaveManager", "nameProject": ""}]}


def ads():
    """The ad network, the two full-screen pacers (the first of each keeps itself across loads)
    and the rewarded-video panels with their AdsManager."""
    return [
        {"name": "AdNetworkController", "components": [
            {"type": "AdNetworkController", "loadBanerOnStart": True, "typeBanner": 1}]},
        {"name": "Ader", "components": [{"type": "Ader", "adTime": 30}]},
        {"name": "AdsBetweenScenes", "components": [
            {"type": "AdsBetweenScenes", "countScenesBetweenAds": 3}]},
        {"prefab": "prefabs/ads_canvas.json"},
    ]


def camera(position, rotation):
    return {"name": "Main Camera", "tag": "MainCamera", "position": list(position),
            "rotation": list(rotation),
            "components": [{"type": "Camera", "fieldOfView": 50, "farClipPlane": 200}]}


def backdrop():
    return node("Backdrop", fill(), [image("bg", "white")],
                [node("Glow", at((0.5, 0.5), (0, 0), (1100, 1100)),
                      [image((0.2, 0.35, 0.7, 0.12), "circle")])])


# --- Menu ----------------------------------------------------------------------------------

def switch_row(name, ru, en, place):
    """A switch of the settings panel: its name on the left, an ON or an OFF mark on the right
    (SoundSwitches shows the one that is saved)."""
    def mark(mark_name, ru_state, en_state, color, active):
        return node(mark_name, at((1, 0.5), (-12, 0), (150, 72), (1, 0.5)), [image(color)],
                    [label("Label", ru_state, en_state, fill(4), "caption")], active=active)

    return node(name, place, [image("nav", raycast=True), {"type": "Button"}], [
        label("Label", ru, en, ((0, 0), (1, 1), (0, 0.5), (28, 0), (-200, 0)), "body", "text", 3),
        mark("On", "ВКЛ", "ON", "play", True),
        mark("Off", "ВЫКЛ", "OFF", "track", False),
    ])


def settings_panel():
    card = "Canvas/SettingsPanel/Card"
    switches = {"type": "SoundSwitches",
                "soundButton": f"{card}/SoundButton", "soundOnMark": f"{card}/SoundButton/On",
                "soundOffMark": f"{card}/SoundButton/Off",
                "musicButton": f"{card}/MusicButton", "musicOnMark": f"{card}/MusicButton/On",
                "musicOffMark": f"{card}/MusicButton/Off"}
    return modal("SettingsPanel", (600, 560), [
        label("Title", "НАСТРОЙКИ", "SETTINGS", at((0.5, 1), (0, -14), (560, 80)), "heading"),
        switch_row("SoundButton", "ЗВУКИ", "SOUND", at((0.5, 1), (0, -104), (520, TOUCH), (0.5, 1))),
        switch_row("MusicButton", "МУЗЫКА", "MUSIC", at((0.5, 1), (0, -212), (520, TOUCH), (0.5, 1))),
        button("PrivacyPolicyButton", "ПОЛИТИКА КОНФИДЕНЦИАЛЬНОСТИ", "PRIVACY POLICY",
               at((0.5, 1), (0, -320), (520, TOUCH), (0.5, 1)), "nav", "caption"),
        button("CloseButton", "ЗАКРЫТЬ", "CLOSE", at((0.5, 0), (0, 24), (520, TOUCH), (0.5, 0)),
               "back"),
    ], extra=[switches])


def dev_panel():
    # Ad checks for the developer: present in the scene, never shown to a player.
    return node("Dev", at((1, 0), (-20, 20), (300, 320), (1, 0)),
                [{"type": "Test", "but0": "./Buttons/PageBanner", "but1": "./Buttons/Rewarded",
                  "but2": None}],
                [node("Buttons", fill(), [], [
                    button("PageBanner", "БАННЕР", "FULL AD", at((0.5, 1), (0, 0), (300, TOUCH), (0.5, 1)),
                           "nav", "caption"),
                    button("Rewarded", "ВИДЕО", "REWARDED", at((0.5, 0.5), (0, 0), (300, TOUCH)),
                           "nav", "caption"),
                    button("TestB", "ВИДЕО БЕЗ ВОПРОСА", "VIDEO, NO ASK",
                           at((0.5, 0), (0, 0), (300, TOUCH), (0.5, 0)), "nav", "caption"),
                ], active=False)])


def menu_column():
    # One column of 542 units in the middle: it fits the short side of every phone shape.
    return node("Main", at((0.5, 0.5), (0, BANNER / 2), (600, 542)), [], [
        label("Title", "ШКВАЛ", "SQUALL", at((0.5, 1), (0, 0), (600, 80), (0.5, 1)), "title",
              "gold"),
        node("NameField", at((0.5, 1), (0, -96), (520, TOUCH), (0.5, 1)),
             [image((1, 1, 1, 0.1), raycast=True),
              {"type": "InputField", "characterLimit": 16, "textComponent": "./Text",
               "placeholder": "./Placeholder"}],
             [node("Caption", at((0, 1), (16, -4), (200, 30), (0, 1)),
                   [text("NAME", 20, "muted", 0), both("ИМЯ", "NAME")]),
              value("Text", "", ((0, 0), (1, 1), (0.5, 0.5), (0, -8), (-40, -24)), "heading"),
              node("Placeholder", ((0, 0), (1, 1), (0.5, 0.5), (0, -8), (-40, -24)),
                   [text("Player", "heading", (1, 1, 1, 0.35)), both("Игрок", "Player")])]),
        node("Progress", at((0.5, 1), (0, -208), (520, 80), (0.5, 1)), [], [
            node("LevelBadge", at((0, 0.5), (0, 0), (120, 80), (0, 0.5)), [image("nav")], [
                label("Caption", "УР.", "LVL", at((0.5, 1), (0, -2), (120, 30), (0.5, 1)), 20,
                      "muted"),
                value("Level", "1", at((0.5, 0), (0, 0), (120, 54), (0.5, 0)), "heading")]),
            label("Caption", "СЫГРАНО МАТЧЕЙ", "GAMES PLAYED",
                  at((1, 1), (0, 0), (380, 32), (1, 1)), 22, "muted", 3),
            node("Bar", at((1, 0), (0, 0), (380, 44), (1, 0)), [image("track")], [
                node("Fill", fill(), [image("gold", fillMethod=1, fillAmount=0)]),
                value("Count", "0/50", fill(), "caption", "text")]),
        ]),
        button("StartButton", "ИГРАТЬ", "PLAY", at((0.5, 1), (0, -312), (440, 110), (0.5, 1)),
               "play", "title"),
        button("SettingsButton", "НАСТРОЙКИ", "SETTINGS",
               at((0, 0), (0, 0), (290, TOUCH), (0, 0)), "nav", "caption"),
        button("MoreGamesButton", "ДРУГИЕ ИГРЫ", "MORE GAMES",
               at((1, 0), (0, 0), (290, TOUCH), (1, 0)), "nav", "caption"),
    ])


def menu():
    main = "Canvas/Main"
    return {"comment": HEADER, "objects": [
        keeper(),
        camera((0, 3, -10), (10, 0, 0)),
        {"name": "Menu", "components": [
            {"type": "StartMenu", "startButton": f"{main}/StartButton",
             "privacyPolicyButton": "Canvas/SettingsPanel/Card/PrivacyPolicyButton",
             "moreGamesButton": f"{main}/MoreGamesButton",
             "settingsButton": f"{main}/SettingsButton",
             "playerNameField": f"{main}/NameField",
             "privacyPolicyPanel": "Canvas/SettingsPanel",
             "closePrivacyPolicy": "Canvas/SettingsPanel/Card/CloseButton",
             "privacyPolicy": PRIVACY_POLICY, "moreGames": MORE_GAMES},
            {"type": "MenuManager", "startMenu": "Menu", "testB": "Canvas/Dev/Buttons/TestB",
             "bar": f"{main}/Progress/Bar/Fill", "barText": f"{main}/Progress/Bar/Count",
             "playerLvlText": f"{main}/Progress/LevelBadge/Level"}]},
        canvas([backdrop(), menu_column(), dev_panel(), settings_panel()]),
        *ads(),
    ]}


# --- Shop ----------------------------------------------------------------------------------

def preview_tornado():
    """The two bodies of the player's own tornado (outer and inner effects), read from its
    prefab: what the shop colours is what the match colours."""
    with open(os.path.join(ROOT, "prefabs", "player_tornado.json")) as f:
        prefab = json.load(f)
    outer = next(c for c in prefab["components"] if c["type"] == "ParticleSystem")
    inner = next(c for ch in prefab["children"] if ch["name"] == "TornadoBorders 1"
                 for c in ch["components"] if c["type"] == "ParticleSystem")
    ground = next(c for ch in prefab["children"] if ch["name"] == "Ground"
                  for c in ch["components"] if c["type"] == "ParticleSystem")
    # The preview has no body to sway, so its funnels stand straight.
    def still(effect):
        return {k: v for k, v in effect.items() if k not in ("leanWith", "leanAmount")}
    return {"name": "Preview", "position": [0, 0, 0], "components": [still(outer)], "children": [
        {"name": "Inside", "components": [still(inner)]},
        {"name": "Ground", "components": [still(ground)]}]}


STAGE_MODEL = {"parts": [
    {"shape": "cylinder", "position": [0, -0.15, 0], "size": [16, 0.3, 16],
     "color": [0.36, 0.6, 0.3], "segments": 24},
    {"shape": "cylinder", "position": [0, -0.4, 0], "size": [16.6, 0.5, 16.6],
     "color": [0.45, 0.36, 0.26], "segments": 24},
    {"shape": "cylinder", "position": [0, 0.01, 0], "size": [5, 0.02, 5],
     "color": [0.3, 0.5, 0.26], "segments": 24},
]}


def stage():
    """A small patch of the world for the preview to stand on."""
    props = [("tree", (-6.5, 0, 5.5), 20), ("pine", (6.8, 0, 6.0), 0), ("bush", (-7.0, 0, 1.5), 0),
             ("bush", (7.2, 0, 2.0), 0), ("cone", (-3.8, 0, -3.2), 0), ("crate", (3.9, 0, -3.0), 15)]
    return {"name": "Stage", "components": [{"type": "ModelRenderer", "model": "models/shop_stage.json"}],
            "children": [{"name": f"{model} {i + 1}", "position": list(pos), "rotation": [0, yaw, 0],
                          "components": [{"type": "ModelRenderer", "model": f"models/{model}.json"}]}
                         for i, (model, pos, yaw) in enumerate(props)]}


def top_bar():
    return node("TopBar", ((0, 1), (1, 1), (0.5, 1), (0, -20), (-40, TOUCH)), [], [
        button("MenuButton", "МЕНЮ", "MENU", at((0, 0.5), (0, 0), (180, TOUCH), (0, 0.5)), "nav",
               "caption"),
        node("Boosts", at((1, 0.5), (0, 0), (220, TOUCH), (1, 0.5)), [image("panel")], [
            label("Caption", "УСИЛЕНИЯ", "BOOSTS", at((0, 1), (14, -6), (120, 30), (0, 1)), 18,
                  "muted", 0),
            value("Count", "0", at((0, 0), (14, 6), (100, 56), (0, 0)), "heading", "gold", 3),
            button("PlusButton", "+", "+", at((1, 0.5), (0, 0), (TOUCH, TOUCH), (1, 0.5)),
                   "reward", "heading", "dark")]),
    ])


def color_page():
    # One row at the bottom, so the preview keeps the middle in a landscape screen too.
    return node("ColorPage", fill(), [], [
        label("Title", "ЦВЕТ", "COLOUR", at((0.5, 1), (0, -20), (240, TOUCH), (0.5, 1)), "body"),
        button("LeftButton", "‹", "‹", at((0, 0.5), (20, 40), (110, 140), (0, 0.5)), "nav",
               "title"),
        button("RightButton", "›", "›", at((1, 0.5), (-20, 40), (110, 140), (1, 0.5)), "nav",
               "title"),
        button("UnlockButton", "▶ ОТКРЫТЬ\nЗА ВИДЕО", "▶ UNLOCK\nFOR A VIDEO",
               at((0.5, 0), (-150, BANNER + 8), (290, 104), (0.5, 0)), "reward", 26, "dark"),
        button("NextButton", "ДАЛЕЕ", "NEXT", at((0.5, 0), (150, BANNER + 8), (290, 104), (0.5, 0)),
               "play", "heading"),
    ])


# Pages between the top bar and the banner centre this much below the middle of the screen.
PAGE_OFFSET = -15


def boosters_page():
    col = (560, TOUCH)
    return node("BoostersPage", fill(), [], [
        node("Card", at((0.5, 0.5), (0, PAGE_OFFSET), (600, 452)), [image("panel")], [
            button("BoostButton", "▶ +1 УСИЛЕНИЕ УРОВНЯ", "▶ +1 LEVEL BOOST",
                   at((0.5, 1), (0, -12), col, (0.5, 1)), "reward", "caption", "dark"),
            button("RaisedStartButton", "▶ СТАРТ С 8 УРОВНЯ", "▶ START AT LEVEL 8",
                   at((0.5, 1), (0, -120), col, (0.5, 1)), "reward", "caption", "dark"),
            button("PlayButton", "ИГРАТЬ", "PLAY", at((0.5, 0), (0, 120), (560, 104), (0.5, 0)),
                   "play", "heading"),
            button("BackButton", "НАЗАД", "BACK", at((0.5, 0), (0, 12), (560, TOUCH), (0.5, 0)),
                   "back"),
        ]),
    ], active=False)


def location_cards(locations):
    """Two columns; each card a picture with the location's name under it."""
    cards, entries = [], []
    w, h, gap = 290, 180, 16
    rows = (len(locations) + 1) // 2
    for i, loc in enumerate(locations):
        row, col = divmod(i, 2)
        in_row = min(2, len(locations) - row * 2)
        x = 0 if in_row == 1 else (col - 0.5) * (w + gap)
        y = ((rows - 1) / 2 - row) * (h + gap)
        name = loc["scene"]
        cards.append(node(name, at((0.5, 0.5), (x, y), (w, h)),
                          [image("panel", raycast=True), {"type": "Button"}], [
            node("Picture", ((0, 0), (1, 1), (0.5, 1), (0, -10), (-20, -70)),
                 [image((1, 1, 1, 1), loc["picture"], preserveAspect=True)]),
            label("Name", loc["rus"], loc["eng"], ((0, 0), (1, 0), (0.5, 0), (0, 6), (-20, 54)),
                  "body")]))
        entries.append({"button": f"Canvas/ChooseLevel/Locations/{name}",
                        "locationName": loc["scene"]})
    return cards, entries, rows * h + (rows - 1) * gap


def choose_level_page(locations):
    cards, entries, height = location_cards(locations)
    return node("ChooseLevel", fill(), [image("dim", "white", True)], [
        label("Title", "ВЫБЕРИ ЛОКАЦИЮ", "CHOOSE A LOCATION",
              at((0.5, 0.5), (0, PAGE_OFFSET + height / 2 + 6), (600, 56)), "heading"),
        node("Locations", at((0.5, 0.5), (0, PAGE_OFFSET - 26), (600, height)),
             [{"type": "ChooseLevelPanel", "buttons": entries, "connecting": "Canvas/Connecting"}],
             cards),
    ], active=False)


def plus_panel():
    return modal("PlusPanel", (600, 340), [
        label("Question", "Посмотреть видео и получить +1 усиление уровня?",
              "Watch a video for +1 level boost?", at((0.5, 1), (0, -30), (540, 150), (0.5, 1)),
              "body"),
        button("YesButton", "▶ ДА", "▶ YES", at((0, 0), (30, 30), (255, 104), (0, 0)), "reward",
               "heading", "dark"),
        button("NoButton", "НЕТ", "NO", at((1, 0), (-30, 30), (255, 104), (1, 0)), "back",
               "heading"),
    ], extra=[{"type": "PlusLifePanel", "yesButton": "./Card/YesButton",
               "NoButton": "./Card/NoButton"}])


def shop(locations):
    color, boost = "Canvas/ColorPage", "Canvas/BoostersPage/Card"
    return {"comment": HEADER, "objects": [
        keeper(),
        camera((0, 9, -21), (17, 0, 0)),
        {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light"}]},
        stage(),
        preview_tornado(),
        {"name": "Shop", "components": [{
            "type": "ShopPanel", "plusPanelQuest": "Canvas/PlusPanel",
            "plusQuest": "Canvas/TopBar/Boosts/PlusButton",
            "goBustersButton": f"{color}/NextButton", "menuButton": "Canvas/TopBar/MenuButton",
            "rightButton": f"{color}/RightButton", "leftButton": f"{color}/LeftButton",
            "buttonAds": f"{color}/UnlockButton", "playButton": f"{boost}/PlayButton",
            "shopPanel": color, "bustersPanel": "Canvas/BoostersPage",
            "busterButton": f"{boost}/BoostButton", "startWithLvl": f"{boost}/RaisedStartButton",
            "bustersMenuButton": f"{boost}/BackButton", "chooseLevelPanel": "Canvas/ChooseLevel",
            "tornadoColors": [list(c) for c in TORNADO_COLORS],
            "outsideParticle": "Preview", "insideParticle": "Preview/Inside",
            "lvlBoostText": "Canvas/TopBar/Boosts/Count"}]},
        canvas([top_bar(), color_page(), boosters_page(), choose_level_page(locations),
                plus_panel(), connecting_screen(seconds=CONNECTING_SECONDS)]),
        *ads(),
    ]}


def write(name, data):
    with open(os.path.join(ROOT, name), "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    with open(os.path.join(ROOT, "locations.json")) as f:
        locations = json.load(f)["locations"]
    write("models/shop_stage.json", STAGE_MODEL)
    write("Menu.json", menu())
    write("Shop.json", shop(locations))
    print(f"Menu, Shop: {len(locations)} locations")
