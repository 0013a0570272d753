#!/usr/bin/env bash
# Installs the Debian 12 packages the game needs to build, test and play, asking apt only for
# what is missing. As root it installs them; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
  # build and tests
  cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  # the second compiler (clang preset), and its sanitizer and libFuzzer runtimes (fuzz preset)
  clang libclang-rt-14-dev
  # engine, runner and content (the content tools and their checks are Python 3)
  nlohmann-json3-dev libcli11-dev libglm-dev libtweeny-dev python3
  # physics, window, drawing, text, sound
  libbullet-dev libsdl2-dev libepoxy-dev libsdl2-ttf-dev fonts-wqy-microhei libsdl2-mixer-dev
  # car models (binary glTF), read with our own picture decoders
  libtinygltf-dev
  # reading the music files' headers; measuring the mix (tools/soundgen/check_mix.py)
  libvorbis-dev libogg-dev ffmpeg
  # making the sounds (tools/soundgen/make_sounds.py; it also runs oggenc, from vorbis-tools,
  # which only that tool needs: the sounds are checked in)
  python3-numpy
  # store, downloads, feed, loopback server for tests
  libsqlite3-dev libcurl4-openssl-dev libpugixml-dev libcpp-httplib-dev
  # pictures: decoders made for hostile input (the tests make pictures with them and zlib);
  # stb only writes screenshots
  libpng-dev libturbojpeg0-dev zlib1g-dev libstb-dev
  # screenshots of the window build on a machine without GPU
  xvfb xauth libgl1-mesa-dri
  # checks of the desktop entry and the metainfo (tests), and of the Debian package that
  # `cpack -G DEB` makes (scripts/check_package.sh): none of them is needed to build the game
  desktop-file-utils appstream dpkg-dev lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Install them with:" >&2
  echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}" >&2
if ! apt-get install -y --no-install-recommends "${missing[@]}"; then
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
