"""Shared parts of every match location: the HUD and its panels (written once as prefabs), the
tornado and prop prefabs, and the objects every match scene holds. The location tools
(tools/make_arena.py, tools/make_locations.py) import it; nothing here is run on its own."""
import json
import os

from scene_ui import PALETTE, TYPE, tone

ROOT = os.path.join(os.path.dirname(__file__), "..", "scenes")
BOT_COUNT = 8
# The tornado funnel's height at scale 1; the name labels are drawn above it.
FUNNEL_HEIGHT = 12
# How long the outer funnel's particles take to climb it (its startLifetime).
FUNNEL_LIFETIME = 3

# The match canvas is laid out at 1920 x 1080, half again the menu's 1280 x 720: the same type
# scale, in its units.
HUD_TYPE = {name: round(size * 1.5) for name, size in TYPE.items()}
P = PALETTE

HUD_PREFAB = "prefabs/hud_canvas.json"
# The HUD's pieces along the top of the screen, which pop-ups and edge arrows keep clear of.
HUD_TOP = ("ScorePanel", "TimerPanel", "DieCountPanel", "MenuButton")
HUD_PANELS = {  # prefab file -> the child of the canvas it becomes
    "prefabs/death_panel.json": "DeathPanel",
    "prefabs/complite_panel.json": "ComplitePanel",
    "prefabs/global_board.json": "GlobalBoard",
    "prefabs/connecting.json": "Connecting",
}


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def ui(name, anchor_min, anchor_max, pivot, pos, size, components=(), children=(), active=True):
    obj = {"name": name, "components": [rect(anchor_min, anchor_max, pivot, pos, size)] + list(components)}
    if children:
        obj["children"] = list(children)
    if not active:
        obj["active"] = False
    return obj


def image(sprite="rounded", color=P["chip"], raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "color": list(color), "raycastTarget": raycast}
    c.update(extra)
    return c


def text(value, size=HUD_TYPE["body"], color=P["text"], align=4):
    return {"type": "Text", "text": value, "fontSize": size, "color": list(color),
            "alignment": align, "raycastTarget": False}


def loc(ru, en):
    return {"type": "Localizations", "typeContent": 0, "rusText": ru, "engText": en}


def label(name, ru, en, size=HUD_TYPE["caption"], pos=(0, 0), wh=(400, 80), amin=(0.5, 0.5),
          amax=(0.5, 0.5), align=4, color=P["text"]):
    return ui(name, amin, amax, (0.5, 0.5), pos, wh, [text(en, size, color, align), loc(ru, en)])


def button(name, ru, en, pos, wh, amin, amax, color, pivot=(0.5, 0.5), size=HUD_TYPE["caption"],
           active=True):
    return ui(name, amin, amax, pivot, pos, wh,
              [image("rounded", P.get(color, color), True), {"type": "Button"}],
              [label("Label", ru, en, size, wh=wh, amin=(0, 0), amax=(1, 1))], active)


def stretch(name, components=(), children=(), active=True):
    return ui(name, (0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0), components, children, active)


def lose_circle():
    """The death panel's countdown circle; it drains over the player's 5 s countdown, and its
    button brings the tornado back at once for a rewarded video."""
    # Low on the screen, under the tornado and the countdown over it in either orientation.
    return ui("LoseCircle", (0.5, 0), (0.5, 0), (0.5, 0), (0, 60), (520, 340),
              [{"type": "LoseCircle", "circle": "./Ring/Fill", "adsButton": "./AdsButton",
                "adsTime": 5, "timeToAdsRestart": 5}],
              [ui("Ring", (0.5, 1), (0.5, 1), (0.5, 1), (0, 0), (200, 200),
                  [image("circle", P["chip"])],
                  [ui("Fill", (0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0),
                      [image("circle", tone("gold", 0.95), fillMethod=3, fillOrigin=2)]),
                   ui("Hole", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (150, 150),
                      [image("circle", (0.35, 0.05, 0.05, 0.9))])]),
               button("AdsButton", "▶ ВЕРНУТЬСЯ СРАЗУ", "▶ BACK NOW", (0, 0), (520, 120),
                      (0.5, 0), (0.5, 0), "reward", pivot=(0.5, 0))])


def death_panel():
    return stretch("DeathPanel", [image("white", P["blood"]),
                                  {"type": "LoseCircleStarter", "circle": "./LoseCircle"}],
                   # High up, clear of the countdown that stands over the tornado mid-screen.
                   [label("Caption", "ВАС ПОГЛОТИЛИ!", "YOU WERE SWALLOWED!", HUD_TYPE["heading"],
                          (0, -230), (1400, 110), amin=(0.5, 1), amax=(0.5, 1)),
                    ui("Killer", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -320), (1400, 70),
                       [text("", HUD_TYPE["body"], P["danger"])]),
                    # Over the circle: down at the bottom it would run under the +LVL button.
                    label("Hint", "Возвращение через несколько секунд",
                          "Back in a few seconds", HUD_TYPE["caption"], (0, 450), (1400, 60), amin=(0.5, 0),
                          amax=(0.5, 0)),
                    lose_circle()], active=False)


def complite_panel():
    rows = []
    for i in range(BOT_COUNT + 1):
        rows.append(ui(f"Row{i}", (0, 1), (1, 1), (0.5, 1), (0, -i * 54), (0, 50),
                       [image("rounded", (1, 1, 1, 0.12 if i % 2 else 0.2))],
                       [ui("Place", (0, 0), (0, 1), (0, 0.5), (16, 0), (60, 0),
                           [text(str(i + 1), HUD_TYPE["caption"], P["gold"], 3)]),
                        ui("PlayerName", (0, 0), (1, 1), (0, 0.5), (90, 0), (-260, 0),
                           [text("—", HUD_TYPE["caption"], P["text"], 3)]),
                        ui("Lvl", (1, 0), (1, 1), (1, 0.5), (-20, 0), (160, 0),
                           [text("0", HUD_TYPE["caption"], P["text"], 5)])]))
    return ui("ComplitePanel", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 860),
              [image("rounded", P["panel"]),
               {"type": "ComplitePanel", "continueButton": "./ContinueButton",
                "parentPlayerStats": "./Table", "connecting": "../Connecting",
                "placeText": "./Place"}],
              [label("Title", "МАТЧ ОКОНЧЕН", "MATCH OVER", HUD_TYPE["heading"], (0, 375), (860, 80)),
               ui("Place", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 305), (860, 64),
                  [text("", HUD_TYPE["body"], P["gold"])]),
               label("Hint", "Поглощено предметов", "Props absorbed", HUD_TYPE["caption"], (0, 252),
                     (860, 44), color=P["muted"]),
               ui("Table", (0, 1), (1, 1), (0.5, 1), (0, -205), (-60, 490), [], rows),
               button("ContinueButton", "ЕЩЁ РАЗ", "PLAY AGAIN", (210, 36), (380, 96),
                      (0.5, 0), (0.5, 0), "play", pivot=(0.5, 0)),
               button("GlobalButton", "МИРОВОЙ ТОП", "WORLD TOP", (-210, 36), (380, 96),
                      (0.5, 0), (0.5, 0), "nav", pivot=(0.5, 0))],
              active=False)


def global_board():
    board_rows = []
    for i in range(10):
        board_rows.append(ui(f"Row{i}", (0, 1), (1, 1), (0.5, 1), (0, -i * 56), (0, 52),
                             [image("rounded", (1, 1, 1, 0.12 if i % 2 else 0.2)),
                              {"type": "RowControl", "_index": i, "_namePlayer": "./Name",
                               "_scorePlayer": "./Score"}],
                             [ui("Place", (0, 0), (0, 1), (0, 0.5), (16, 0), (60, 0),
                                 [text(str(i + 1), HUD_TYPE["caption"], P["gold"], 3)]),
                              ui("Name", (0, 0), (1, 1), (0, 0.5), (90, 0), (-280, 0),
                                 [text("", HUD_TYPE["caption"], P["text"], 3)]),
                              ui("Score", (1, 0), (1, 1), (1, 0.5), (-20, 0), (180, 0),
                                 [text("", HUD_TYPE["caption"], P["text"], 5)])]))
    return ui("GlobalBoard", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 820),
              [image("rounded", P["panel"]),
               {"type": "BoardStatus", "statusText": "./Status", "retryButton": "./RetryButton",
                "rows": "./Rows"}],
              [label("Title", "МИРОВОЙ ТОП", "WORLD TOP", HUD_TYPE["heading"], (0, 350), (860, 90)),
               ui("Rows", (0, 1), (1, 1), (0.5, 1), (0, -140), (-60, 560), [], board_rows),
               ui("Status", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 60), (860, 70),
                  [text("", HUD_TYPE["caption"], P["muted"])]),
               button("RetryButton", "ПОВТОРИТЬ", "TRY AGAIN", (0, -50), (380, 96), (0.5, 0.5),
                      (0.5, 0.5), "play", active=False),
               button("CloseButton", "НАЗАД", "BACK", (0, 36), (380, 96), (0.5, 0), (0.5, 0),
                      "back", pivot=(0.5, 0))], active=False)


def connecting():
    return stretch("Connecting",
                   [image("white", P["bg"], True),
                    {"type": "ConnectingServer", "bar": "./Bar/Fill", "procent": "./Percent",
                     "connectingTime": 2.0}],
                   [label("Caption", "ПОДКЛЮЧЕНИЕ К СЕРВЕРУ…", "CONNECTING TO SERVER…", HUD_TYPE["heading"],
                          (0, 90), (1400, 90)),
                    ui("Bar", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, 0), (900, 40),
                       [image("rounded", P["track"])],
                       [ui("Fill", (0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0),
                           [image("rounded", P["play"], fillMethod=1, fillAmount=0)])]),
                    ui("Percent", (0.5, 0.5), (0.5, 0.5), (0.5, 0.5), (0, -70), (400, 70),
                       [text("0%", HUD_TYPE["heading"])])], active=False)


def hud_canvas():
    """The match HUD; its panels are prefabs of their own, placed here in drawing order."""
    indicators = []
    for i in range(BOT_COUNT):
        indicators.append(ui(f"OnScreen{i}", (0, 0), (0, 0), (0.5, 0), (-200, -200), (36, 36),
                             [image("circle", (1, 0.3, 0.25, 0.0))]))
        indicators.append(ui(f"OffScreen{i}", (0, 0), (0, 0), (0.5, 0.5), (-200, -200), (64, 40),
                             [image("arrow", (1, 0.35, 0.25, 0.9), enabled=False)]))
    panels = [{"prefab": path, "name": name} for path, name in HUD_PANELS.items()]
    for i in range(BOT_COUNT):
        indicators.append(ui(f"OffScreenLvl{i}", (0, 0), (0, 0), (0.5, 0.5), (-200, -200), (80, 50),
                             [dict(text("", HUD_TYPE["caption"]), enabled=False)]))
    floaters = [ui(f"Float{i}", (0, 0), (0, 0), (0.5, 0.5), (-300, -300), (300, 70),
                   [dict(text("", HUD_TYPE["body"], P["gold"]), enabled=False)]) for i in range(8)]
    return {
        "name": "Canvas",
        # Matching partly on height keeps portrait texts at least 16 pixels at 720 wide.
        "components": [{"type": "Canvas", "referenceResolution": [1920, 1080],
                        "matchWidthOrHeight": 0.35},
                       # The pop-ups keep clear of the HUD, the joystick and the edge arrows.
                       {"type": "PopupLayout", "popups": ["./LevelPopup", "./KillPopup"],
                        "hideWhile": ["./ComplitePanel", "./GlobalBoard"],
                        "keepClearOf": [f"./{name}" for name in HUD_TOP] +
                        ["./JoystickArea/JoystickBg", "./LvlPlus"] +
                        [f"./Indicators/OffScreen{i}" for i in range(BOT_COUNT)] +
                        [f"./Indicators/OffScreenLvl{i}" for i in range(BOT_COUNT)]}],
        "children": [
            # The joystick takes every touch that no button takes.
            stretch("JoystickArea",
                    [image("white", (1, 1, 1, 0), True),
                     {"type": "JoysticController", "ImgBg": "./JoystickBg"}],
                    [ui("JoystickBg", (0, 0), (0, 0), (1, 0), (-1000, -1000), (300, 300),
                        [image("joystick-bg", (1, 1, 1, 0.55))])]),
            stretch("Indicators", [{"type": "IndicatorSpread",
                                    "keepBelow": [f"../{name}" for name in HUD_TOP]}], indicators),
            # Feedback over the world and under the panels.
            stretch("Flash", [image("white", (1, 1, 1, 0)), {"type": "ScreenFlash"}]),
            ui("Burst", (0, 0), (0, 0), (0.5, 0.5), (-300, -300), (100, 100),
               [dict(image("ring", tone("gold", 0.9)), enabled=False), {"type": "RingBurst"}]),
            stretch("Floaters", [{"type": "FloatingScore"}], floaters),
            # PopupLayout finds both pop-ups their places, in a column from the top.
            ui("LevelPopup", (0.5, 1), (0.5, 1), (0.5, 0.5), (0, -175), (1200, 110),
               [dict(text("", HUD_TYPE["title"], P["gold"]), enabled=False), {"type": "PopupText"}]),
            ui("KillPopup", (0.5, 0), (0.5, 0), (0.5, 0.5), (0, 250), (1200, 80),
               [dict(text("", HUD_TYPE["body"], P["good"]), enabled=False), {"type": "PopupText"}]),
            ui("TimerPanel", (0.5, 1), (0.5, 1), (0.5, 1), (0, -24), (260, 96),
               [image()], [ui("Timer", (0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0),
                               [text("02:00", HUD_TYPE["heading"])])]),
            # The level beside a bar that fills toward the next one, the numbers on the bar.
            ui("ScorePanel", (0, 1), (0, 1), (0, 1), (24, -24), (420, 96),
               [image(), {"type": "ScoreBar", "fill": "./Bar/Fill", "levelText": "./Level"}],
               [ui("Level", (0, 0), (0, 1), (0, 0.5), (14, 0), (120, 0),
                   [text("LV 1", HUD_TYPE["caption"], P["gold"], 3)]),
                ui("Bar", (0, 0.5), (1, 0.5), (0, 0.5), (134, 0), (-150, 56),
                   [image("rounded", P["track"])],
                   [ui("Fill", (0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0),
                       [image("rounded", P["reward"], fillMethod=1, fillAmount=0)])]),
                ui("Score", (0, 0.5), (1, 0.5), (0, 0.5), (134, 0), (-150, 56),
                   [text("0/30", HUD_TYPE["caption"])])]),
            ui("DieCountPanel", (1, 1), (1, 1), (1, 1), (-24, -24), (380, 96), [image()],
               [ui("DieCount", (0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0),
                   [text("", HUD_TYPE["caption"])])]),
            button("MenuButton", "МЕНЮ", "MENU", (24, -136), (200, 80), (0, 1), (0, 1),
                   "nav", pivot=(0, 1)),
            ui("LvlPlus", (1, 0), (1, 0), (1, 0), (-40, 40), (200, 200), [],
               [ui("LvlPlusButton", (0, 0), (1, 1), (0.5, 0.5), (0, 0), (0, 0),
                   [image("circle", P["play"], True), {"type": "Button"}],
                   [label("Label", "+УР", "+LVL", HUD_TYPE["body"], (0, 14), (200, 70), amin=(0, 0.5),
                          amax=(1, 0.5)),
                    ui("Count", (0, 0), (1, 0.5), (0.5, 0.5), (0, 0), (0, 0),
                       [text("0", HUD_TYPE["caption"])])])]),
            *panels,
        ],
    }


def ui_manager():
    """The HUD's manager, wired to the canvas prefab's parts by path from the scene root."""
    return {"name": "UIManager", "components": [{
        "type": "UIManager", "complitePanel": "Canvas/ComplitePanel",
        "menuButton": "Canvas/MenuButton", "dieCountText": "Canvas/DieCountPanel/DieCount",
        "timerText": "Canvas/TimerPanel/Timer", "lvlAddCountText": "Canvas/LvlPlus/LvlPlusButton/Count",
        "LvlPlusButton": "Canvas/LvlPlus/LvlPlusButton", "globbalLeaderBoard": "Canvas/GlobalBoard",
        "glLeaderBoardButton": "Canvas/ComplitePanel/GlobalButton",
        "glLeaderBoardButtonClose": "Canvas/GlobalBoard/CloseButton",
        "scoreText": "Canvas/ScorePanel/Score", "deathPanel": "Canvas/DeathPanel"}]}


def hud_objects():
    """What a match scene places for its interface: the manager and the canvas prefab, then the
    ad network and the rewarded-video panels, for the countdown circle's video. The full-screen
    pacers come with the menu and outlive its loads."""
    return [ui_manager(), {"prefab": HUD_PREFAB, "name": "Canvas"},
            {"name": "AdNetworkController", "components": [
                {"type": "AdNetworkController", "loadBanerOnStart": False, "typeBanner": 1}]},
            {"prefab": "prefabs/ads_canvas.json"}]


HUD_BUILDERS = {HUD_PREFAB: hud_canvas, "prefabs/death_panel.json": death_panel,
                "prefabs/complite_panel.json": complite_panel,
                "prefabs/global_board.json": global_board, "prefabs/connecting.json": connecting}


def tornado_prefab(player):
    # A dense, tapering funnel wound into spiral bands, leaning with the body's sway ("Sway"),
    # a fast inner core, a dust ring on the ground and dark debris drawn in and up. The game
    # paints the first three in the tornado's colour; the debris keeps its own.
    lean = {"leanWith": "./Sway/Top", "leanAmount": 4}
    # Tall against its width, so that from the steep match camera it still reads as a column
    # that widens upward rather than as a round swirl: particles climb a 12-unit wall to a top
    # under 3 units wide, stay small enough for the taper to show, and are darker low down.
    effects_outer = {"type": "ParticleSystem", "shape": 3, "shapeRadius": 0.3,
                     "funnelTopRadius": 2.9, "shapeHeight": FUNNEL_HEIGHT, "emissionRate": 230,
                     "maxParticles": 720, "startLifetime": 3, "startSpeed": 0, "riseSpeed": 4.0,
                     "orbitalSpeedDeg": 300, "startSize": 0.4, "sizeEnd": 1.7,
                     "alphaFadeIn": 0.1, "alphaFadeOut": 0.3, "spiralArms": 6,
                     "shadeVariation": 0.2, "baseShade": 0.55, "startColor": [1, 0.5568, 0, 0.36],
                     "spinSpeedDeg": 40, **lean}
    effects_inner = {"type": "ParticleSystem", "shape": 3, "shapeRadius": 0.12,
                     "funnelTopRadius": 1.3, "shapeHeight": 10, "emissionRate": 90,
                     "maxParticles": 210, "startLifetime": 2.2, "startSpeed": 0, "riseSpeed": 4.6,
                     "orbitalSpeedDeg": 420, "radialSpeed": -0.15, "startSize": 0.35,
                     "sizeEnd": 1.3, "alphaFadeIn": 0.1, "alphaFadeOut": 0.3, "spiralArms": 3,
                     "shadeVariation": 0.2, "baseShade": 0.4, "startColor": [1, 0.5568, 0, 0.6],
                     "spinSpeedDeg": 90, "leanWith": "../Sway/Top", "leanAmount": 4}
    effects_ground = {"type": "ParticleSystem", "shape": 2, "shapeRadius": 1.2,
                      "emissionRate": 45, "maxParticles": 90, "startLifetime": 1.4,
                      "startSpeed": 1.2, "riseSpeed": 0.25, "orbitalSpeedDeg": 200,
                      "startSize": 0.7, "sizeEnd": 2.4, "alphaFadeIn": 0.2, "alphaFadeOut": 0.5,
                      "shadeVariation": 0.2, "startColor": [1, 0.5568, 0, 0.4],
                      "spinSpeedDeg": 30}
    effects_debris = {"type": "ParticleSystem", "shape": 2, "shapeRadius": 2.2,
                      "emissionRate": 24, "maxParticles": 80, "startLifetime": 2.8,
                      "startSpeed": -0.6, "riseSpeed": 1.6, "orbitalSpeedDeg": 260,
                      "startSize": 0.22, "sizeEnd": 0.6, "alphaFadeIn": 0.05,
                      "alphaFadeOut": 0.25, "shadeVariation": 0.35,
                      "startColor": [0.36, 0.3, 0.24, 0.95], "sprite": "white"}
    # The body's sway: a trailing point follows the base like a weight on a spring and tilts
    # "Top", which the funnels lean with.
    sway = [{"name": "RootStabilizer"}, {"name": "TopStabilizer"},
            {"name": "Sway", "components": [{"type": "body", "top_part": "./Top",
                                             "top_stabilizer": "../TopStabilizer",
                                             "root_stabilizer": "../RootStabilizer",
                                             "mass": 1}],
             "children": [{"name": "Top"}]}]
    comps = [{"type": "CharacterController", "radius": 0.8, "height": 3.0,
              "center": [0, 1.5, 0], "stepOffset": 0.4}, effects_outer]
    if player:
        comps += [{"type": "PlayerMove", "speed": 6},
                  {"type": "PlayerController", "dieTextTimer": "./DieText", "deathTimer": 5}]
    else:
        comps = [{"type": "BoxCollider", "center": [0, 1.5, 0], "size": [1.6, 3, 1.6],
                  "isTrigger": True}, effects_outer,
                 {"type": "NavMeshAgent", "speed": 7, "angularSpeed": 240, "acceleration": 12,
                  "stoppingDistance": 0.5, "radius": 0.8, "height": 3.0},
                 {"type": "EnemyTornadoController", "timeToRessurect": 4, "detectDistance": 15},
                 {"type": "EnemyStats"}]
    children = [{"name": "ChildProps"},
                {"name": "TornadoBorders 1", "components": [effects_inner]},
                {"name": "Ground", "components": [effects_ground]},
                {"name": "Debris", "components": [effects_debris]}] + sway
    if player:
        children.append({"name": "DieText", "active": False, "position": [0, 4, 0],
                         "components": [{"type": "TextMesh", "text": "5",
                                         "color": [1, 1, 1, 1], "characterSize": 2.4}]})
    return {"name": "Tornado", "tag": "Player" if player else "Enemy", "components": comps,
            "children": children}


def prop_prefab(model, lvl):
    return {"name": model, "components": [{"type": "ModelRenderer", "model": f"models/{model}.json"},
                                          {"type": "EnemyDestroyer", "lvl": float(lvl)}]}


def merged_set(base, own):
    """A prefab instance's settings: the location's shared ones per component, then its own."""
    out = {k: dict(v) for k, v in (base or {}).items()}
    for component, values in own.items():
        out.setdefault(component, {}).update(values)
    return out


def match_objects(board, spawns, player_at=(0, 0), camera_offset=(0, 24, -16), far_clip=400,
                  timer=(2, 0), score_coef=2.0, growth=(1.2, 1.2, 1.2, 1.22, 1.22, 1.25, 1.25),
                  bot_set=None, player_set=None, bot_speeds=None, music="arena",
                  outskirts_color=(0.82, 0.9, 0.78, 1), outskirts_scale=6):
    """Everything a match scene holds besides its world and its props: keeper, texts, camera,
    light, spawn points, the player, eight bots with labels and indicators, the match manager
    (with the location's own leader board), the HUD and the sound with its music loop.
    `bot_speeds`, one per bot, gives each bot its own base speed: a slow big bot is one a
    smaller tornado can run from."""
    bots = []
    for i in range(BOT_COUNT):
        x, z = spawns[i % min(4, len(spawns))]
        own = {"EnemyTornadoController": {"playerNameText": f"Labels/Bot {i + 1}"}}
        if bot_speeds:
            own["NavMeshAgent"] = {"speed": bot_speeds[i]}
        bots.append({"prefab": "prefabs/bot_tornado.json", "name": f"Bot {i + 1}",
                     "position": [x, 0, z], "set": merged_set(bot_set, own),
                     "components": [{"type": "Indicator",
                                     "OnScreenSprite": f"Canvas/Indicators/OnScreen{i}",
                                     "OffScreenSprite": f"Canvas/Indicators/OffScreen{i}",
                                     "OffScreenLevel": f"Canvas/Indicators/OffScreenLvl{i}"}]})
    labels = [{"name": "Player", "components": [
        {"type": "TextMesh", "text": "Player", "color": [1, 1, 1, 1], "characterSize": 0.8},
        {"type": "PlayerNameDraw", "target": "Player", "offset": [0, 8.5, 0]}]}]
    for i in range(BOT_COUNT):
        labels.append({"name": f"Bot {i + 1}", "components": [
            {"type": "TextMesh", "text": "", "color": [1, 0.9, 0.8, 1], "characterSize": 0.8},
            {"type": "PlayerNameDraw", "target": f"Bot {i + 1}", "offset": [0, 8.5, 0]}]})
    head = [
        {"name": "SaveManager", "components": [{"type": "SaveManager", "nameProject": ""}]},
        {"name": "Localization", "components": [{"type": "LocalizationBase", "elements": [
            {"key": "max", "rusText": "МАКС. УРОВЕНЬ", "engText": "MAX LEVEL"},
            {"key": "DieCount", "rusText": "Поглощено: ", "engText": "Swallowed: "},
            {"key": "Lvl", "rusText": "УР ", "engText": "LV "},
            {"key": "LevelUp", "rusText": "УРОВЕНЬ ", "engText": "LEVEL "},
            {"key": "YouSwallowed", "rusText": "ВЫ ПОГЛОТИЛИ ", "engText": "YOU SWALLOWED "},
            {"key": "SwallowedBy", "rusText": "Вас поглотил: ", "engText": "Swallowed by "},
            {"key": "PlaceOf", "rusText": "{n}-е место из {count}", "engText": "{place} of {count}"},
            {"key": "BoardLoading", "rusText": "Загрузка…", "engText": "Loading…"},
            {"key": "BoardOffline", "rusText": "нет связи — попробуйте ещё раз",
             "engText": "offline — try again"},
            {"key": "BoardEmpty", "rusText": "Пока нет результатов", "engText": "No results yet"}]}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": list(camera_offset),
         "rotation": [56, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "farClipPlane": far_clip},
                        {"type": "CameraController", "target": "Player", "smooth": 5,
                         "offset": list(camera_offset)}]},
        {"name": "Sun", "rotation": [50, -35, 0], "components": [{"type": "Light"}]},
        # Land beyond the walls, so a camera at the map's edge never looks into the void.
        {"name": "Outskirts", "position": [0, -0.06, 0], "scale": [outskirts_scale, 1, outskirts_scale],
         "components": [
             {"type": "ModelRenderer", "model": "models/ground.json", "castShadows": False,
              "color": list(outskirts_color)}]},
    ]
    actors = [
        {"name": "SpawnPoints", "children": [
            {"name": f"Spawn {i + 1}", "position": [x, 0.05, z]} for i, (x, z) in enumerate(spawns)]},
        {"prefab": "prefabs/player_tornado.json", "name": "Player",
         "position": [player_at[0], 0.05, player_at[1]],
         "set": merged_set(player_set, {"PlayerController": {"playerNameText": "Labels/Player"}})},
        *bots,
        {"name": "Labels", "children": labels, "components": [
            {"type": "LabelLayout", "funnelHeight": FUNNEL_HEIGHT + 0.5,
             "funnelRiseSeconds": FUNNEL_LIFETIME,
             "keepClearOf": ["Canvas/DeathPanel/Caption", "Canvas/DeathPanel/Killer",
                             "Canvas/LevelPopup", "Canvas/KillPopup"] +
                            [f"Canvas/{name}" for name in HUD_TOP] +
                            [f"Canvas/Indicators/OffScreen{i}" for i in range(BOT_COUNT)] +
                            [f"Canvas/Indicators/OffScreenLvl{i}" for i in range(BOT_COUNT)]}]},
        {"name": "MatchLook", "components": [{"type": "RivalLook"}, {"type": "PropLook"}]},
        {"name": "MatchFeedback", "components": [{
            "type": "MatchFeedback", "levelPopup": "Canvas/LevelPopup", "killPopup": "Canvas/KillPopup",
            "flash": "Canvas/Flash", "floaters": "Canvas/Floaters", "burst": "Canvas/Burst",
            "killerText": "Canvas/DeathPanel/Killer"}]},
    ]
    manager = {"name": "GameManager", "components": [
        {"type": "WebLeaderboard", "board": board},
        {"type": "GameManager", "playerController": "Player", "dl": "GameManager",
         "spawnPoints": [f"SpawnPoints/Spawn {i + 1}" for i in range(len(spawns))],
         "outsideTornado": "Player", "insideTornado": "Player/TornadoBorders 1",
         "groundTornado": "Player/Ground", "timerMinuts": timer[0], "timerSeconds": timer[1],
         "maxLvl": 8, "scoreMultiplyCoef": score_coef, "sizeLevelsOffset": list(growth)}]}
    sounds = {"name": "MatchSounds",
              "components": [{"type": "MatchSounds", "music": music, "player": "Player"}]}
    return head, actors, [manager, *hud_objects(), sounds]


def header(tool):
    return (f"Generated by tools/{tool}; do not edit by hand. Remake it with "
            f"`python3 tools/{tool}` and commit the output.")


def write(path, data, tool=None):
    """Writes one scene or prefab file; generated files say in their first key who made them."""
    if tool is not None:
        data = {"comment": header(tool), **data}
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def write_shared_prefabs(tool):
    """The HUD, its panels and the two tornadoes: one file each, shared by every location."""
    os.makedirs(os.path.join(ROOT, "prefabs"), exist_ok=True)
    for path, build in HUD_BUILDERS.items():
        write(path, build(), tool)
    write("prefabs/player_tornado.json", tornado_prefab(True), tool)
    write("prefabs/bot_tornado.json", tornado_prefab(False), tool)
