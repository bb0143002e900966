"""Building blocks for the interface parts of scene files: rect placement, images, labels in
both languages, buttons, and the game's one palette and type scale. Used by the scene tools."""

# The palette every screen draws from.
PALETTE = {
    "bg": (0.06, 0.08, 0.14, 1),
    "panel": (0.09, 0.11, 0.19, 0.94),
    "dim": (0.02, 0.03, 0.06, 0.72),
    "track": (1, 1, 1, 0.15),
    "play": (0.25, 0.75, 0.35, 0.95),    # go on: start, play, next, yes
    "nav": (0.2, 0.5, 0.95, 0.95),       # move about: menu, settings, arrows
    "back": (0.85, 0.35, 0.3, 0.95),     # leave: back, close, no
    "reward": (0.98, 0.7, 0.18, 0.97),   # costs a video
    "text": (1, 1, 1, 1),
    "muted": (0.75, 0.8, 0.9, 1),
    "gold": (1, 0.85, 0.3, 1),
    "dark": (0.1, 0.08, 0.05, 1),        # text on the reward colour
    "chip": (0, 0, 0, 0.45),             # the HUD's read-outs over the world
    "good": (0.45, 1, 0.5, 1),           # a kill
    "danger": (1, 0.55, 0.45, 1),        # a death
    "blood": (0.6, 0.05, 0.05, 0.25),    # the death panel's tint
}


def tone(name, alpha):
    """A palette colour at another opacity."""
    return PALETTE[name][:3] + (alpha,)

# The type scale, in canvas units (a 1280 x 720 reference: one unit is a pixel at that size).
TYPE = {"title": 64, "heading": 48, "body": 36, "caption": 28}

# The smallest side of anything a finger presses, in canvas units: 48 px at 720 px width.
TOUCH = 96


def rect(anchor_min, anchor_max, pivot, pos, size):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def node(name, place, components=(), children=(), active=True):
    """An element: `place` is (anchor_min, anchor_max, pivot, pos, size)."""
    obj = {"name": name, "components": [rect(*place)] + list(components)}
    if children:
        obj["children"] = list(children)
    if not active:
        obj["active"] = False
    return obj


def at(anchor, pos, size, pivot=None):
    """A fixed-size element placed against one anchor point of its parent."""
    return (anchor, anchor, pivot if pivot is not None else anchor, pos, size)


def fill(inset=0):
    """Stretched over the whole parent, `inset` units in from each side."""
    return ((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * inset, -2 * inset))


def image(color, sprite="rounded", raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "color": list(PALETTE.get(color, color)),
         "raycastTarget": raycast}
    c.update(extra)
    return c


def text(value, size="body", color="text", align=4):
    return {"type": "Text", "text": value, "fontSize": TYPE.get(size, size),
            "color": list(PALETTE.get(color, color)), "alignment": align, "raycastTarget": False}


def both(ru, en):
    return {"type": "Localizations", "typeContent": 0, "rusText": ru, "engText": en}


def label(name, ru, en, place, size="body", color="text", align=4):
    """A fixed text in both languages (English is what the file shows before the switch)."""
    return node(name, place, [text(en, size, color, align), both(ru, en)])


def value(name, initial, place, size="body", color="text", align=4):
    """A text the code fills in."""
    return node(name, place, [text(initial, size, color, align)])


def button(name, ru, en, place, color, size="body", text_color="text", active=True,
           extra=(), children=()):
    w, h = place[4]
    assert min(w, h) >= TOUCH or w == 0 or h == 0, f"{name}: smaller than a fingertip"
    return node(name, place, [image(color, raycast=True), {"type": "Button"}] + list(extra),
                [label("Label", ru, en, fill(8), size, text_color)] + list(children), active)


def canvas(children, name="Canvas", order=0):
    return {"name": name,
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720],
                            "matchWidthOrHeight": 0.5, "sortingOrder": order}],
            "children": list(children)}


def modal(name, card_size, children, active=False, extra=()):
    """A dimmed full-screen cover that takes every touch, with a card in the middle."""
    return node(name, fill(), [image("dim", "white", True)] + list(extra),
                [node("Card", at((0.5, 0.5), (0, 0), card_size), [image("panel")], children)],
                active)


def connecting_screen(name="Connecting", seconds=2.0):
    """The connecting screen: a bar and a percentage that fill before a location loads."""
    return node(name, fill(),
                [image("bg", "white", True),
                 {"type": "ConnectingServer", "bar": "./Bar/Fill", "procent": "./Percent",
                  "connectingTime": seconds}],
                [label("Caption", "ПОДКЛЮЧЕНИЕ К СЕРВЕРУ…", "CONNECTING TO SERVER…",
                       at((0.5, 0.5), (0, 95), (1000, 90)), "heading"),
                 node("Bar", at((0.5, 0.5), (0, 0), (560, 40)), [image("track")],
                      [node("Fill", fill(), [image("play", fillMethod=1, fillAmount=0)])]),
                 value("Percent", "0%", at((0.5, 0.5), (0, -70), (400, 70)), "heading")],
                active=False)
