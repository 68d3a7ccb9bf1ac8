#!/bin/sh
# Builds the Debian package (parvelo_<version>_<arch>.deb) with CPack and prints its path.
#   scripts/package.sh            release build without tests in build-package/
#   scripts/package.sh BUILD_DIR  packages an existing, configured build
set -eu
cd "$(dirname "$0")/.."
if [ $# -ge 1 ]; then
  build=$1
else
  build=build-package
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DPARVELO_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"${JOBS:-$(nproc)}" >/dev/null
rm -f "$build"/parvelo_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/parvelo_*.deb
