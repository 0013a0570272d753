#!/usr/bin/env bash
# Builds the fuzz preset and runs each libFuzzer harness for a bounded time (default 60 s each)
# under the address and undefined-behaviour sanitizers. A crashing input is kept under
# build/fuzz/crashes/<harness>/; the script fails when any harness crashed. Harnesses run one
# after another, so the time is the number of harnesses times the seconds.
# Each run starts from the same seed (FUZZ_SEED, default 1), so a run is repeatable.
#   scripts/fuzz.sh [seconds] [harness ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  harnesses=(feed model picture scene script)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/feed" "$seeds/model" "$seeds/picture" "$seeds/scene" "$seeds/script"
cp tests/fuzz/seeds/feed/* "$seeds/feed/"
cp content/models/wheel_five.glb content/models/car1.glb "$seeds/model/"
"$build/tests/fuzz/picture_seeds" "$seeds/picture"
cp tests/content/ui/tiny.png tests/content/ui/tiny.jpg tests/content/ui/truncated.png "$seeds/picture/"
cp content/scenes/startup.json content/scenes/loading.json content/levels/level1.json \
  content/levels/testground.json content/cars/car1.json tests/content/vehicle/car.json "$seeds/scene/"
cp tests/fuzz/seeds/script/* "$seeds/script/"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:symbolize=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# The scene harness builds the game's objects: no window, no sound card.
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=()
for name in "${harnesses[@]}"; do
  corpus="$build/corpus/$name"
  crashes="$build/crashes/$name"
  mkdir -p "$corpus" "$crashes"
  echo "== $name: $seconds s" >&2
  # New inputs go to the first folder (kept between runs); the seeds are only read.
  if ! "$build/tests/fuzz/${name}_fuzzer" -max_total_time="$seconds" -seed="${FUZZ_SEED:-1}" -timeout=25 \
      -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" "$seeds/$name" 2>"$build/$name.log"; then
    failed+=("$name")
    tail -n 60 "$build/$name.log" >&2
  fi
  grep -E '^stat::number_of_executed_units|^Done ' "$build/$name.log" >&2 || true
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzz: crashed: ${failed[*]} (inputs under $build/crashes/)" >&2
  exit 1
fi
echo "fuzz: no crash in ${harnesses[*]}" >&2
