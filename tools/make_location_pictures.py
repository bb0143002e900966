#!/usr/bin/env python3
"""Renders the location choice's pictures, assets/sprites/location-<scene>.png, one per entry of
scenes/locations.json: each location drawn offscreen a moment into its match, seen from higher
than in play and without the HUD. Needs a built game (default build/app/squall; the first
argument overrides it). Run after changing a location and commit the pictures."""
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
WIDTH, HEIGHT = 290, 180  # the card's picture; all four must share one sprite page


def overview(scene):
    """The scene as shipped, with the HUD hidden and the camera pulled up and back."""
    for obj in scene["objects"]:
        if obj.get("name") in ("Canvas", "Labels"):
            obj["active"] = False
        for c in obj.get("components", []):
            if c.get("type") == "CameraController":
                c["offset"] = [v * 2.2 for v in c["offset"]]
                obj["position"] = c["offset"]
    return scene


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "app", "squall")
    with open(os.path.join(ROOT, "scenes", "locations.json")) as f:
        locations = json.load(f)["locations"]
    out_dir = os.path.join(ROOT, "assets", "sprites")
    os.makedirs(out_dir, exist_ok=True)
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    with tempfile.TemporaryDirectory() as tmp:
        for loc in locations:
            with open(os.path.join(ROOT, "scenes", loc["scene"] + ".json")) as f:
                scene = overview(json.load(f))
            scene_file = os.path.join(tmp, loc["scene"] + ".json")
            with open(scene_file, "w") as f:
                json.dump(scene, f)
            picture = os.path.join(out_dir, loc["picture"] + ".png")
            subprocess.run([game, "--scene-file", scene_file, "--width", str(WIDTH),
                            "--height", str(HEIGHT), "--dt", "0.05", "--seed", "2",
                            "--screenshot", picture, "--screenshot-frame", "40", "--quiet",
                            # the same picture whatever renders it
                            "--quality", "full",
                            "--board", "http://127.0.0.1:9", "--data-dir",
                            os.path.join(tmp, "data")], check=True, env=env)
            print(picture)


if __name__ == "__main__":
    main()
