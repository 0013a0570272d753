#!/usr/bin/env bash
# Sets up what is missing, builds the release preset and plays the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release
cmake --build --preset release --target stuntcar
exec build/release/app/stuntcar "$@"
