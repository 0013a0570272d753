#!/usr/bin/env bash
# Redraws the README's pictures in docs/ with the built game, offscreen (no display needed):
#   scripts/pictures.sh [GAME]    (GAME defaults to build/release/app/stuntcar)
# Each picture is one runner script played on a fresh store; look at them before committing.
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/app/stuntcar}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen

# picture NAME LEVEL STEPS: plays STEPS (a JSON list) from the start-up scene (LEVEL 0) or
# straight in LEVEL with car 1, then draws docs/NAME.png at 1280 x 720.
picture() {
  local name=$1 level=$2 steps=$3
  local script="$work/$name.json"
  printf '{"screen": [1280, 720], "steps": %s}\n' "$steps" >"$script"
  local start=()
  if [ "$level" -gt 0 ]; then start=(--level "$level" --car 1); fi
  "$game" --data-dir "$work/store-$name" --script "$script" "${start[@]}" \
    --screenshot "docs/$name.png" --at 0
  echo "docs/$name.png"
}

garage='[{"until_value": {"lvlSelection.upgradepage": true}, "timeout": 10}, {"frames": 30}]'
grid='[{"until_value": {"lvlSelection.upgradepage": true}, "timeout": 10}, {"frames": 30},
       {"press": "lvlSelection.OpenLvlPage"}, {"frames": 2}]'
driving='[{"autodrive": true}, {"until_value": {"GameController.IsGameStarted": true},
           "timeout": 20}, {"seconds": 3.0}]'
complete='[{"autodrive": true}, {"until_value": {"GameController.levelCompletePage": true},
            "timeout": 120}, {"seconds": 0.3}]'
finish='[{"autodrive": true}, {"until_value": {"GameController.isLevelComplete": true},
          "timeout": 120}, {"seconds": 0.7}]'
loop='[{"autodrive": true}, {"until_value": {"GameController.IsGameStarted": true},
        "timeout": 20}, {"seconds": 7.0}]'
world='[{"autodrive": true}, {"until_value": {"GameController.IsGameStarted": true},
         "timeout": 20}, {"seconds": 5.0}]'

picture garage 0 "$garage"
picture level_grid 0 "$grid"
picture driving 3 "$driving"
picture complete 2 "$complete"
picture finish 1 "$finish"
picture loop 6 "$loop"
picture level30 30 "$world"
picture level80 80 "$world"
picture level130 130 "$world"
