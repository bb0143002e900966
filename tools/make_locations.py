#!/usr/bin/env python3
"""Writes the three match locations ("Town", "Farm", "Harbour"): their scene files, their prop
prefabs, their ground models and scenes/locations.json, the list the location choice reads
(after a change to it, run tools/make_front.py to remake the shop).
Each layout is drawn from a fixed seed, so the files are the same on every run; commit the
output. The shared HUD and tornado prefabs come from tools/make_arena.py (through scene_kit).

Balance lives in the LOCATIONS table: prop counts per level, the need-score factor, the growth
factors, the tornadoes' speeds and the bots' return time. bench/balance remakes docs/balance.md
from many seeded matches of each location."""
import json
import math
import os
import random

import make_arena
import scene_kit as kit

TOOL = "make_locations.py"

# Room a prop of each level keeps around itself.
CLEARANCE = {1: 0.9, 2: 1.4, 3: 2.2, 4: 3.0, 5: 4.0, 6: 5.5, 7: 7.0, 8: 9.0}

# Where a prop may stand: each zone is a test of (x, z) against the location's layout.
#   road: beside a road; block: inside a block, off the roads; park: in the green; any: anywhere
#   free; edge: along the quay (harbour) or the yard's rim; field / pasture / yard: farm parts.

TOWN = {
    "scene": "Town", "board": "town", "seed": 1301, "half": 100,
    "names": {"ru": "Город", "en": "Town"},
    "ground": (0.6, 0.62, 0.58), "wall": (0.55, 0.55, 0.55),
    "roads": [-50, 0, 50], "road_width": 9,
    "parks": [(-75, 75, 22), (25, -25, 20), (75, -75, 18)],
    "spawns": [(-25, -25), (25, 25), (-75, 25), (75, 25), (-25, 75)],
    # (model, level, count, zone)
    "props": [
        ("person", 1, 90, "road"), ("person_red", 1, 80, "road"), ("cone", 1, 60, "road"),
        ("trashcan", 1, 50, "road"), ("hydrant", 1, 40, "road"), ("crate", 1, 40, "block"),
        ("bench", 2, 45, "park"), ("bush", 2, 60, "park"), ("mailbox", 2, 35, "road"),
        ("barrel", 2, 30, "block"),
        ("lamp_post", 3, 60, "road"), ("tree", 3, 55, "park"), ("sapling", 3, 25, "block"),
        ("car_red", 4, 22, "road"), ("car_blue", 4, 22, "road"), ("car_white", 4, 20, "road"),
        ("van", 5, 16, "road"), ("kiosk", 5, 14, "block"), ("shed", 5, 10, "block"),
        ("truck", 6, 8, "road"), ("bus", 6, 6, "road"), ("shop", 6, 12, "block"),
        ("house", 7, 10, "block"), ("apartments", 7, 8, "block"),
        ("office", 8, 5, "block"), ("tower", 8, 4, "block"), ("skyscraper", 8, 3, "block"),
    ],
}

FARM = {
    "scene": "Farm", "board": "farm", "seed": 1302, "half": 110,
    "names": {"ru": "Ферма", "en": "Farm"},
    "ground": (0.52, 0.72, 0.33), "wall": (0.5, 0.36, 0.22),
    "paths": [0], "path_width": 7,
    "fields": [(-55, 55, 40), (55, -55, 40)],       # centre x, z and half side of crop squares
    "pastures": [(55, 55, 38), (-55, -55, 38)],
    # The match starts in a bare farmyard on the lanes (no props within `spawn_clear` of a
    # spawn), not at the edge of a full field: the player has to go and look, and a quick bot can
    # get the first level-up, as in Town's blocks. Some chickens and people roam the lanes, so a
    # bot crossing the map picks up small things on the way and not only inside the squares.
    "spawns": [(-80, 8), (80, -8), (8, 85), (-8, -85), (0, 0)],
    "spawn_clear": 18,
    "props": [
        ("chicken", 1, 70, "pasture"), ("chicken", 1, 50, "any"), ("pumpkin", 1, 90, "field"),
        ("crate", 1, 40, "any"), ("person", 1, 40, "path"), ("hay_bale", 2, 80, "field"),
        ("sheep", 2, 70, "pasture"),
        ("fence", 2, 40, "pasture"), ("bush", 2, 30, "any"),
        ("cow", 3, 45, "pasture"), ("scarecrow", 3, 25, "field"), ("tree", 3, 40, "any"),
        ("pine", 3, 25, "any"),
        ("tractor", 4, 22, "field"), ("car_red", 4, 12, "path"), ("barrel", 4, 14, "any"),
        ("van", 5, 12, "path"), ("haystack", 5, 16, "field"), ("shed", 5, 12, "any"),
        ("truck", 6, 8, "path"), ("cottage", 6, 18, "any"), ("house", 6, 4, "any"),
        ("barn", 7, 16, "any"), ("watertower", 7, 8, "any"),
        ("silo", 8, 6, "any"), ("windmill", 8, 4, "any"), ("farmhouse", 8, 4, "any"),
    ],
}

HARBOUR = {
    "scene": "Harbour", "board": "harbour", "seed": 1303, "half": 100,
    "names": {"ru": "Гавань", "en": "Harbour"},
    "ground": (0.7, 0.68, 0.62), "wall": (0.35, 0.36, 0.4),
    "quay": -70,                 # south of this line is the quay edge; the sea lies beyond
    "yard": (-40, 10, 45),       # container yard: centre x, z and half side
    "roads": [30], "road_width": 9,
    "spawns": [(0, -40), (50, 40), (-60, 60), (70, -30), (-20, 70)],
    "props": [
        ("person", 1, 80, "any"), ("bollard", 1, 60, "edge"), ("lobster_pot", 1, 70, "edge"),
        ("crate", 1, 80, "yard"), ("cone", 1, 40, "road"),
        ("barrel", 2, 70, "yard"), ("buoy", 2, 45, "edge"), ("bench", 2, 25, "any"),
        ("anchor", 3, 30, "edge"), ("lamp_post", 3, 50, "road"), ("tree", 3, 25, "any"),
        ("forklift", 4, 22, "yard"), ("boat_small", 4, 22, "edge"), ("car_white", 4, 16, "road"),
        ("van", 5, 14, "road"), ("kiosk", 5, 10, "any"), ("container_red", 5, 16, "yard"),
        ("container_blue", 6, 16, "yard"), ("truck", 6, 10, "road"), ("fishing_boat", 6, 8, "edge"),
        ("warehouse", 7, 9, "any"), ("apartments", 7, 5, "any"),
        ("crane", 8, 5, "edge"), ("ship", 8, 3, "edge"), ("lighthouse", 8, 2, "edge"),
    ],
}

LOCATIONS = [TOWN, FARM, HARBOUR]

# Shared balance of the three locations (Arena keeps its own, smaller test tuning).
BALANCE = {"score_coef": 2.0, "growth": (1.14, 1.14, 1.14, 1.16, 1.16, 1.18, 1.18),
           "timer": (2, 0),
           "bot": {"NavMeshAgent": {"speed": 6.0},
                   "EnemyTornadoController": {"timeToRessurect": 4, "detectDistance": 24}},
           "player": {"PlayerMove": {"speed": 7.5}, "PlayerController": {"needScore": 12}},
           # A level-up adds the growth factor (about 1.15) to the player's speed and 1.5 to a
           # bot's, so a player one level below a bot is faster only while its head start
           # lasts: 7.5 against the slow bot's 5.0 lets it get away up to level 3. The quick
           # bots run anyone smaller down, and a bot's speed is most of how far it grows.
           "bot_speeds": (5.0, 7.0, 7.6, 8.2, 8.8, 9.4, 10.0, 10.6)}


def prefab_levels():
    """One prefab per model; its level is the first one given (Arena's, then the locations' in
    order). A location that rates the model otherwise sets the level on its instances."""
    levels = {model: lvl for model, lvl, _count in make_arena.PROPS}
    for loc in LOCATIONS:
        for model, lvl, _count, _zone in loc["props"]:
            levels.setdefault(model, lvl)
    return levels


def near_line(v, lines, width):
    return any(abs(v - c) < width for c in lines)


def town_zones(loc):
    roads, w = loc["roads"], loc["road_width"]
    parks = loc["parks"]

    def on_road(x, z):
        return near_line(x, roads, w / 2) or near_line(z, roads, w / 2)

    def in_park(x, z):
        return any(abs(x - px) < r and abs(z - pz) < r for px, pz, r in parks)

    return {
        "road": lambda x, z, r: not on_road(x, z) and (near_line(x, roads, w / 2 + 1 + r * 2) or
                                                        near_line(z, roads, w / 2 + 1 + r * 2)),
        "block": lambda x, z, r: not in_park(x, z) and not near_line(x, roads, w / 2 + r + 2)
        and not near_line(z, roads, w / 2 + r + 2),
        "park": lambda x, z, r: in_park(x, z),
        "any": lambda x, z, r: not on_road(x, z),
    }


def farm_zones(loc):
    paths, w = loc["paths"], loc["path_width"]

    def on_path(x, z, r=0):
        return near_line(x, paths, w / 2 + r) or near_line(z, paths, w / 2 + r)

    def inside(squares, x, z, r):
        return any(abs(x - cx) < s - r and abs(z - cz) < s - r for cx, cz, s in squares)

    fields, pastures = loc["fields"], loc["pastures"]
    return {
        "field": lambda x, z, r: inside(fields, x, z, r),
        "pasture": lambda x, z, r: inside(pastures, x, z, r),
        "path": lambda x, z, r: not on_path(x, z) and on_path(x, z, r * 2 + 2),
        "any": lambda x, z, r: not on_path(x, z, r) and not inside(fields, x, z, -2)
        and not inside(pastures, x, z, -2),
    }


def harbour_zones(loc):
    quay, (yx, yz, ys) = loc["quay"], loc["yard"]
    roads, w = loc["roads"], loc["road_width"]

    def on_road(x, z):
        return near_line(x, roads, w / 2) or near_line(z, roads, w / 2)

    def in_yard(x, z, r):
        return abs(x - yx) < ys - r and abs(z - yz) < ys - r

    return {
        "edge": lambda x, z, r: z < quay + 12 and not on_road(x, z),
        "yard": lambda x, z, r: in_yard(x, z, r) and not on_road(x, z),
        "road": lambda x, z, r: not on_road(x, z) and (near_line(x, roads, w / 2 + 1 + r * 2) or
                                                        near_line(z, roads, w / 2 + 1 + r * 2)),
        "any": lambda x, z, r: z > quay + 10 and not in_yard(x, z, -3) and not on_road(x, z),
    }


ZONES = {"Town": town_zones, "Farm": farm_zones, "Harbour": harbour_zones}


def scatter(loc, rng):
    half, zones = loc["half"], ZONES[loc["scene"]](loc)
    placed, objects = [], []

    def free(x, z, r):
        if abs(x) > half - r - 1 or abs(z) > half - r - 1:
            return False
        for sx, sz in loc["spawns"]:
            if math.hypot(x - sx, z - sz) < loc.get("spawn_clear", 5) + r:
                return False
        return all(math.hypot(x - px, z - pz) > r + pr for px, pz, pr in placed)

    counter = 0
    levels = prefab_levels()
    for model, lvl, count, zone in sorted(loc["props"], key=lambda p: -p[1]):
        r = CLEARANCE[lvl]
        test = zones[zone]
        for _ in range(count):
            for _attempt in range(600):
                x, z = rng.uniform(-half, half), rng.uniform(-half, half)
                if test(x, z, r) and free(x, z, r):
                    break
            else:
                continue
            placed.append((x, z, r))
            counter += 1
            prop = {"prefab": f"prefabs/prop_{model}.json", "name": f"{model} {counter}",
                    "position": [round(x, 2), 0, round(z, 2)],
                    "rotation": [0, rng.choice([0, 90, 180, 270]) + rng.uniform(-12, 12), 0]}
            if levels[model] != lvl:
                prop["set"] = {"EnemyDestroyer": {"lvl": float(lvl)}}
            objects.append(prop)
    return objects


def box(pos, size, color):
    return {"shape": "box", "position": list(pos), "size": list(size), "color": list(color)}


def ground_model(loc):
    """The location's floor and markings as one model: what the tornadoes stand on."""
    half, size = loc["half"], loc["half"] * 2 + 20
    parts = [box((0, -0.5, 0), (size, 1, size), loc["ground"])]
    asphalt, dirt, line = (0.32, 0.32, 0.35), (0.66, 0.52, 0.34), (0.95, 0.9, 0.5)
    for c in loc.get("roads", []):
        w = loc["road_width"]
        parts.append(box((c, 0.01, 0), (w, 0.02, half * 2), asphalt))
        parts.append(box((0, 0.012, c), (half * 2, 0.02, w), asphalt))
        parts.append(box((c, 0.025, 0), (0.3, 0.02, half * 2), line))
        parts.append(box((0, 0.027, c), (half * 2, 0.02, 0.3), line))
    for c in loc.get("paths", []):
        w = loc["path_width"]
        parts.append(box((c, 0.01, 0), (w, 0.02, half * 2), dirt))
        parts.append(box((0, 0.012, c), (half * 2, 0.02, w), dirt))
    for px, pz, r in loc.get("parks", []):
        parts.append(box((px, 0.02, pz), (r * 2, 0.02, r * 2), (0.4, 0.66, 0.32)))
    for cx, cz, s in loc.get("fields", []):
        for i in range(8):  # furrowed crop rows
            z = cz - s + (i + 0.5) * s / 4
            parts.append(box((cx, 0.02, z), (s * 2, 0.03, s / 4 - 1.2), (0.82, 0.7, 0.3)))
    for cx, cz, s in loc.get("pastures", []):
        parts.append(box((cx, 0.02, cz), (s * 2, 0.02, s * 2), (0.45, 0.78, 0.36)))
    if "quay" in loc:
        q = loc["quay"]
        parts.append(box((0, 0.02, (q - half) / 2), (half * 2, 0.03, half + q), (0.58, 0.56, 0.52)))
        # The sea beyond the south wall.
        parts.append(box((0, -0.2, -half - 40), (size + 120, 0.2, 80), (0.18, 0.45, 0.7)))
        yx, yz, ys = loc["yard"]
        parts.append(box((yx, 0.02, yz), (ys * 2, 0.03, ys * 2), (0.5, 0.5, 0.52)))
    return {"parts": parts}


def wall_model(loc, along_x):
    length = loc["half"] * 2 + 2
    size = (length, 2, 1) if along_x else (1, 2, length)
    return {"parts": [box((0, 1, 0), size, loc["wall"])]}


def world(loc):
    half, name = loc["half"], loc["scene"].lower()
    length = half * 2 + 2
    walls = []
    for wall, pos, along_x in (("North", (0, 0, half + 0.5), True),
                               ("South", (0, 0, -half - 0.5), True),
                               ("East", (half + 0.5, 0, 0), False),
                               ("West", (-half - 0.5, 0, 0), False)):
        walls.append({"name": f"Wall {wall}", "position": list(pos), "components": [
            {"type": "ModelRenderer", "model": f"models/{name}_wall_{'x' if along_x else 'z'}.json"},
            {"type": "BoxCollider", "center": [0, 1, 0],
             "size": [length, 2, 1] if along_x else [1, 2, length]}]})
    size = half * 2 + 20
    return {"name": "World", "children": [
        {"name": "Ground", "components": [
            {"type": "ModelRenderer", "model": f"models/{name}_ground.json", "castShadows": False},
            {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [size, 1, size]}]},
        *walls,
    ], "components": [{"type": "NavSurface", "ground": ["World/Ground"], "cellSize": 0.5}]}


def camera_bounds(loc):
    """How far the camera's aim may go: the walls, less a margin so the view stays on the map."""
    margin = 12
    h = loc["half"] - margin
    return {"boundsMin": [-h, -h], "boundsMax": [h, h]}


def location_scene(loc):
    rng = random.Random(loc["seed"])
    props = scatter(loc, rng)
    head, actors, tail = kit.match_objects(
        loc["board"], loc["spawns"], player_at=loc["spawns"][0], far_clip=500,
        timer=BALANCE["timer"], score_coef=BALANCE["score_coef"], growth=BALANCE["growth"],
        bot_set=BALANCE["bot"], player_set=BALANCE["player"], bot_speeds=BALANCE["bot_speeds"],
        music=loc["board"])
    for o in head:
        if o["name"] == "Main Camera":
            o["components"][1].update(camera_bounds(loc))
    objects = [*head, world(loc), *actors, {"name": "Props", "children": props}, *tail]
    return {"objects": objects}, props


def location_entry(scene, names, board):
    """One entry of scenes/locations.json, the list the shop's location choice is made from
    (tools/make_front.py): the scene, its name in each language, its picture (a sprite,
    assets/sprites/<picture>.png, made by tools/make_location_pictures) and its leader board."""
    return {"scene": scene, "rus": names["ru"], "eng": names["en"],
            "picture": f"location-{scene.lower()}", "board": board}


def write_model(path, data):
    with open(os.path.join(kit.ROOT, path), "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    listing = []
    arena_models = {model for model, _lvl, _count in make_arena.PROPS}
    for model, lvl in prefab_levels().items():
        if model not in arena_models:
            kit.write(f"prefabs/prop_{model}.json", kit.prop_prefab(model, lvl), TOOL)
    for loc in LOCATIONS:
        name = loc["scene"].lower()
        write_model(f"models/{name}_ground.json", ground_model(loc))
        write_model(f"models/{name}_wall_x.json", wall_model(loc, True))
        write_model(f"models/{name}_wall_z.json", wall_model(loc, False))
        scene, props = location_scene(loc)
        kit.write(f"{loc['scene']}.json", scene, TOOL)
        by_level = [sum(c for _m, l, c, _z in loc["props"] if l == lvl) for lvl in range(1, 9)]
        print(f"{loc['scene']}: {len(props)} props, by level {by_level}")
        listing.append(location_entry(loc["scene"], loc["names"], loc["board"]))
    # Arena stays on offer after the three, as the small quick location.
    listing.append(location_entry("Arena", {"ru": "Арена", "en": "Arena"}, "arena"))
    kit.write("locations.json", {"locations": listing}, TOOL)
