#!/usr/bin/env bash
# Sets up what is missing, builds the release preset and plays the game in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "play.sh: the game needs a desktop session (DISPLAY or WAYLAND_DISPLAY); without one run: xvfb-run scripts/play.sh" >&2
  exit 1
fi
scripts/setup.sh
if [ ! -x build/release/app/stuntcar ]; then
  echo "play.sh: building the game; the first build takes a few minutes" >&2
fi
cmake --preset release > /dev/null
cmake --build --preset release --target stuntcar
exec build/release/app/stuntcar "$@"
