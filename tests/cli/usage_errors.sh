#!/bin/sh
# A command line the program cannot follow is named on standard error with exit code 2,
# also where no display can be had (the check comes before any window system is asked).
set -u
program="$1"
failures=0

expect_usage_error() {
    message="$1"
    shift
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" "$@" 2>&1 >/dev/null)
    code=$?
    if [ "$code" -ne 2 ]; then
        echo "FAIL: parvelo $*: exit code $code, expected 2 ($err)"
        failures=$((failures + 1))
    elif ! printf '%s' "$err" | grep -qF -- "$message"; then
        echo "FAIL: parvelo $*: standard error does not name the fault: $err"
        failures=$((failures + 1))
    else
        echo "ok: parvelo $*: $err" | head -1
    fi
}

expect_usage_error "--baud takes a whole number" --baud abc
expect_usage_error "Unknown option 'speed'" --speed 9600
expect_usage_error "unexpected argument 'ttyUSB0'" ttyUSB0
expect_usage_error "--timerx takes a whole number" --timerx soon
exit "$failures"
