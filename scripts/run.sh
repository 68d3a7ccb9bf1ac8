#!/bin/sh
# Installs what is missing, builds, installs into ~/.local and starts Parvelo.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
CMAKE_ARGS="-DPARVELO_BUILD_TESTS=OFF -DCMAKE_INSTALL_PREFIX=${PREFIX:-$HOME/.local}" ./scripts/build.sh
cmake --install build >/dev/null
exec "${PREFIX:-$HOME/.local}/bin/parvelo" "$@"
