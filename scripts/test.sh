#!/bin/sh
# Installs what is missing, builds, and runs every test headless under CTest.
# Tests are switched on explicitly: a build configured by run.sh keeps them off in its cache,
# and stale or missing test binaries must never pass for a test run.
set -eu
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
CMAKE_ARGS="-DPARVELO_BUILD_TESTS=ON ${CMAKE_ARGS:-}" ./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
cd build
ctest --output-on-failure --no-tests=error -j"$(nproc)" ${CTEST_ARGS:-}
