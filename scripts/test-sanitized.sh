#!/bin/sh
# Builds the program and its tests under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs every test there headless. Qt is not instrumented; the leak
# suppressions (tests/lsan.supp) name only allocations proven to be Qt's or the system's.
# -O1 without debug information and unity builds keep the second build short; assertions
# stay on (a Debug configuration).
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/install-deps.sh

# A finding ends the test that met it with a failure, with the stack of our frames.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g0" \
  -DPARVELO_SANITIZE=ON -DPARVELO_BUILD_TESTS=ON -DCMAKE_UNITY_BUILD=ON ${CMAKE_ARGS:-} >/dev/null
# The tests are listed by running them, which the sanitizers watch as well.
cmake --build build-asan -j"$(nproc)"
cd build-asan
ctest --output-on-failure --no-tests=error -j"$(nproc)" ${CTEST_ARGS:-}
