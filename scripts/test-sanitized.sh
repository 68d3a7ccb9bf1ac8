#!/bin/sh
# Builds the program and its tests under AddressSanitizer and UndefinedBehaviorSanitizer in
# build-asan/ and runs the tests there headless. Qt is not instrumented; the leak
# suppressions (tests/lsan.supp) name only allocations proven to be Qt's or the system's.
# -O1 without debug information and unity builds keep the second build short; assertions
# stay on (a Debug configuration).
#   scripts/test-sanitized.sh                  every test
#   scripts/test-sanitized.sh --below-windows  the parsers, stores, link, session and scripts:
#                                              the short run CI makes
set -eu
cd "$(dirname "$0")/.."
root=$(pwd)
targets=""
labels=""
case "${1:-}" in
  --below-windows)
    targets="--target core_tests serial_tests session_tests script_tests"
    labels="-L below-windows" ;;
  "") ;;
  *) echo "usage: $0 [--below-windows]" >&2; exit 2 ;;
esac
./scripts/install-deps.sh

# A finding ends the test that met it with a failure, with the stack of our frames.
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g0" \
  -DPARVELO_SANITIZE=ON -DPARVELO_BUILD_TESTS=ON -DCMAKE_UNITY_BUILD=ON ${CMAKE_ARGS:-} >/dev/null
# The tests are listed by running them, which the sanitizers watch as well.
# shellcheck disable=SC2086 # the target and label lists are words on purpose
cmake --build build-asan -j"$(nproc)" $targets
cd build-asan
# shellcheck disable=SC2086
ctest --output-on-failure --no-tests=error -j"$(nproc)" $labels ${CTEST_ARGS:-}
