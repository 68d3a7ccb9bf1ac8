#!/bin/sh
# Builds the libFuzzer targets (fuzz/, clang) in build-fuzz/ and runs each for the given
# number of seconds on a copy of its seed corpus, so the tree stays as it is. Any finding
# (a crash, a sanitizer report, a broken invariant, a leak, a slow input) fails the run;
# the input that caused it is kept in build-fuzz/findings/.
#   scripts/fuzz.sh [seconds-per-target]   (default 60)
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-60}
root=$(pwd)
build="$root/build-fuzz"

command -v clang++ >/dev/null || { echo "fuzz: clang++ is missing (scripts/install-deps.sh)" >&2; exit 1; }
# Debug keeps Qt's and our assertions; -O1 keeps the fuzzer fast.
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DPARVELO_FUZZ=ON -DPARVELO_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" --target fuzz_all -j"$(nproc)" >/dev/null

# The stores write every input to files: a tmpfs keeps that off the disk.
base=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
work=$(mktemp -d "$base/parvelo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$build/findings"

failed=""
for dir in fuzz/corpus/*/; do
  name=$(basename "$dir")
  mkdir -p "$work/$name/corpus" "$work/$name/tmp"
  cp "$dir"* "$work/$name/corpus/"
  if TMPDIR="$work/$name/tmp" "$build/fuzz/$name" -max_total_time="$seconds" -timeout=30 \
      -rss_limit_mb=4096 -artifact_prefix="$build/findings/$name-" -print_final_stats=1 \
      "$work/$name/corpus" >"$work/$name/log" 2>&1; then
    echo "fuzz: $name ok ($(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$') runs in ${seconds}s)"
  else
    echo "fuzz: $name FAILED" >&2
    tail -40 "$work/$name/log" >&2
    failed="$failed $name"
  fi
done
if [ -n "$failed" ]; then
  echo "fuzz: findings in$failed; the inputs are in $build/findings/" >&2
  exit 1
fi
