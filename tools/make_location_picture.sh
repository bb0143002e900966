#!/usr/bin/env bash
# Renders a location's picture for the location choice (assets/sprites/location-NAME.png, NAME in
# lower case) from the location scene itself, seen from its match camera without the interface.
# Usage: tools/make_location_picture.sh SCENE [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
scene=$1
build=${2:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r scenes "$work/scenes"
python3 - "$work/scenes/$scene.json" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
for o in data["objects"]:
    if o.get("name") in ("Canvas", "Labels") or o.get("prefab") == "prefabs/ads_canvas.json":
        o["active"] = False
json.dump(data, open(sys.argv[1], "w"))
PY
out="assets/sprites/location-$(echo "$scene" | tr '[:upper:]' '[:lower:]').png"
SDL_VIDEODRIVER=offscreen "$build/app/squall" --assets "$work/scenes" --scene "$scene" --autoplay \
  --dt 0.0166 --seed 3 --width 400 --height 240 --frames 400 --screenshot "$out" \
  --data-dir "$work/data" --board http://127.0.0.1:9 --quiet
echo "$out"
