# Shared steps of the quit-signal tests; sourced, not run.

# Waits until the program catches SIGTERM (its handler is in place), so that a signal meets
# the program's own handling rather than the default one.
wait_for_handler() {
    i=0
    while [ "$i" -lt 200 ]; do
        mask=$(sed -n 's/^SigCgt:\t*//p' "/proc/$1/status" 2>/dev/null)
        if [ -n "$mask" ] && [ $((0x$mask & 0x4000)) -ne 0 ]; then
            return 0
        fi
        sleep 0.05
        i=$((i + 1))
    done
    return 1
}

# Waits up to 10 s for the program to end and leaves its exit status in $code; one that is
# still running is killed and the test fails, naming what was tried ($2).
wait_for_exit() {
    i=0
    while kill -0 "$1" 2>/dev/null && [ "$i" -lt 200 ]; do
        sleep 0.05
        i=$((i + 1))
    done
    if kill -0 "$1" 2>/dev/null; then
        kill -KILL "$1"
        echo "FAIL: $2: still running 10 s after the signal"
        exit 1
    fi
    wait "$1"
    code=$?
}
