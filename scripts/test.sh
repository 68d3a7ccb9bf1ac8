#!/bin/sh
# Installs what is missing, builds, and runs every test headless under CTest.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure -j"$(nproc)" ${CTEST_ARGS:-}
