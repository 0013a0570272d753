#!/usr/bin/env bash
# Builds the release preset's program in build/package, with the program in /usr/games as
# Debian keeps games, makes the Debian package with cpack and checks it: its fields and file
# list, lintian, and the desktop entry and metainfo it installs. Prints where the package is.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release -B build/package -DSTUNTCAR_INSTALL_BINDIR=games \
  -DSTUNTCAR_BUILD_TESTS=OFF -DSTUNTCAR_BUILD_BENCH=OFF > /dev/null
cmake --build build/package --target stuntcar stuntcar_man_page
rm -f build/package/stuntcar_*.deb
(cd build/package && cpack -G DEB > /dev/null)
package=$(ls build/package/stuntcar_*.deb)
echo "== $package"
dpkg-deb --info "$package" | sed -n '/Package:/,$p'
echo "== files"
dpkg -c "$package"
echo "== lintian"
lintian --info "$package" || true
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$package" "$unpacked"
echo "== desktop-file-validate"
desktop-file-validate "$unpacked"/usr/share/applications/*.desktop && echo ok
echo "== appstreamcli validate"
appstreamcli validate --no-net "$unpacked"/usr/share/metainfo/*.metainfo.xml
