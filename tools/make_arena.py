#!/usr/bin/env python3
"""Writes the small test location "Arena" (scenes/Arena.json), the shared HUD and tornado
prefabs (through scene_kit) and the Arena's prop prefabs. The layout is drawn from a fixed seed
so the files are the same on every run; commit the output."""
import math
import random

import scene_kit as kit

TOOL = "make_arena.py"
HALF = 80.0  # the playable square is 160 x 160 units

# Props by level: (model, level, count). Counts make small things plentiful and big ones rare.
PROPS = [
    ("cone", 1, 26), ("crate", 1, 26), ("bush", 1, 26), ("hydrant", 1, 18), ("trashcan", 1, 20),
    ("bench", 2, 20), ("barrel", 2, 22), ("sapling", 2, 24), ("mailbox", 2, 16),
    ("car_red", 3, 14), ("car_yellow", 3, 14), ("tree", 3, 22), ("kiosk", 3, 10),
    ("van", 4, 12), ("pine", 4, 16), ("shed", 4, 10),
    ("truck", 5, 8), ("cottage", 5, 8), ("billboard", 5, 6),
    ("house", 6, 8), ("watertower", 6, 4),
    ("apartments", 7, 6), ("windmill", 7, 3),
    ("tower", 8, 3), ("office", 8, 3),
]
# How much room a prop of each level needs around it.
CLEARANCE = {1: 1.2, 2: 1.6, 3: 3.0, 4: 3.5, 5: 4.5, 6: 6.0, 7: 8.0, 8: 9.0}

SPAWNS = [(-30, -30), (30, -30), (-30, 30), (30, 30), (0, 0)]


def scatter(rng):
    placed = []
    objects = []

    def free(x, z, r):
        if abs(x) > HALF - r - 1 or abs(z) > HALF - r - 1:
            return False
        if abs(x) < 4 + r or abs(z) < 4 + r:  # keep the two crossing roads clear
            return False
        for sx, sz in SPAWNS:
            if math.hypot(x - sx, z - sz) < 6 + r:
                return False
        return all(math.hypot(x - px, z - pz) > r + pr for px, pz, pr in placed)

    counter = 0
    for model, lvl, count in sorted(PROPS, key=lambda p: -p[1]):
        r = CLEARANCE[lvl]
        for _ in range(count):
            for _attempt in range(400):
                x, z = rng.uniform(-HALF, HALF), rng.uniform(-HALF, HALF)
                if free(x, z, r):
                    break
            else:
                continue
            placed.append((x, z, r))
            counter += 1
            objects.append({"prefab": f"prefabs/prop_{model}.json", "name": f"{model} {counter}",
                            "position": [round(x, 2), 0, round(z, 2)],
                            "rotation": [0, rng.choice([0, 90, 180, 270]) + rng.uniform(-15, 15), 0]})
    return objects


def arena():
    rng = random.Random(20261223)
    props = scatter(rng)
    world = {"name": "World", "children": [
        {"name": "Ground", "components": [
            {"type": "ModelRenderer", "model": "models/ground.json", "castShadows": False},
            {"type": "BoxCollider", "center": [0, -0.5, 0], "size": [170, 1, 170]}]},
        {"name": "Road X", "components": [{"type": "ModelRenderer", "model": "models/road_x.json",
                                          "castShadows": False}]},
        {"name": "Road Z", "components": [{"type": "ModelRenderer", "model": "models/road_z.json",
                                          "castShadows": False}]},
        {"name": "Wall North", "position": [0, 0, HALF + 0.5], "components": [
            {"type": "ModelRenderer", "model": "models/wall_x.json"},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [172, 2, 1]}]},
        {"name": "Wall South", "position": [0, 0, -HALF - 0.5], "components": [
            {"type": "ModelRenderer", "model": "models/wall_x.json"},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [172, 2, 1]}]},
        {"name": "Wall East", "position": [HALF + 0.5, 0, 0], "components": [
            {"type": "ModelRenderer", "model": "models/wall_z.json"},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 172]}]},
        {"name": "Wall West", "position": [-HALF - 0.5, 0, 0], "components": [
            {"type": "ModelRenderer", "model": "models/wall_z.json"},
            {"type": "BoxCollider", "center": [0, 1, 0], "size": [1, 2, 172]}]},
    ], "components": [{"type": "NavSurface", "ground": ["World/Ground"]}]}
    head, actors, tail = kit.match_objects("arena", SPAWNS)
    objects = [*head, world, *actors, {"name": "Props", "children": props}, *tail]
    return {"objects": objects}, len(props)


if __name__ == "__main__":
    kit.write_shared_prefabs(TOOL)
    for model, lvl, _ in PROPS:
        kit.write(f"prefabs/prop_{model}.json", kit.prop_prefab(model, lvl), TOOL)
    scene, count = arena()
    kit.write("Arena.json", scene, TOOL)
    print(f"Arena: {count} props")
