#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and starts the installed program from another
# folder: it must find its content beside itself, not in the build or source tree, and say so
# in one line when the content is gone.
#   installed_program.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d "${TMPDIR:-/tmp}/stuntcar-install-XXXXXX")
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" --prefix /opt/stuntcar > /dev/null
root="$stage/opt/stuntcar"
program="$root/bin/stuntcar"

fail() {
  echo "installed_program: $*" >&2
  exit 1
}

for file in share/stuntcar/content/scenes/startup.json share/stuntcar/content/icons/stuntcar-64.png \
    share/applications/org.stuntcar.StuntCar.desktop share/metainfo/org.stuntcar.StuntCar.metainfo.xml \
    share/icons/hicolor/16x16/apps/org.stuntcar.StuntCar.png \
    share/icons/hicolor/512x512/apps/org.stuntcar.StuntCar.png \
    share/icons/hicolor/scalable/apps/org.stuntcar.StuntCar.svg share/man/man6/stuntcar.6.gz; do
  [ -f "$root/$file" ] || fail "$file was not installed"
done
[ ! -e "$root/bin/stuntcar-content.txt" ] || fail "the build tree's marker was installed"

cd /
export XDG_DATA_HOME="$stage/data"
echo '{"steps": [{"until_scene": "menu", "timeout": 30}]}' > "$stage/menu.json"
transcript=$("$program" --headless --script "$stage/menu.json")
grep -q '"scene": "menu"' <<< "$transcript" || fail "the installed program did not reach the menu"
outcome=$("$program" autopilot --levels 1)
grep -q '"outcome": "complete"' <<< "$outcome" \
  || fail "the installed program's autopilot did not finish level 1: $outcome"

# Without its content the program says so in one line and exits 1.
rm -rf "$root/share/stuntcar/content"
set +e
message=$("$program" --headless 2>&1 > /dev/null)
code=$?
set -e
[ "$code" -eq 1 ] || fail "exit $code without content, not 1"
[ "$(printf '%s\n' "$message" | wc -l)" -eq 1 ] || fail "not one line without content: $message"
case "$message" in
  *"cannot find the game's content"*) ;;
  *) fail "unexpected message without content: $message" ;;
esac
echo "installed_program: ok"
