#!/bin/sh
# A second quit signal that arrives before the first one has been served (a save stuck on a
# dead network disk, say) ends the program the way the signal does by default. The program
# is stopped while SIGTERM and SIGINT are sent, so both are pending together and both
# handlers run before its event loop can serve the first; it must die of the one served
# second (which one that is, the kernel and the threads decide).
set -u
program="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/signals.sh"

QT_QPA_PLATFORM=offscreen "$program" --workdir "$dir" >/dev/null 2>&1 &
pid=$!
wait_for_handler "$pid" || { echo "FAIL: no SIGTERM handler"; kill -KILL "$pid"; exit 1; }
kill -STOP "$pid"
kill -TERM "$pid"
kill -INT "$pid"
kill -CONT "$pid"
wait_for_exit "$pid" "SIGTERM and SIGINT together"
# A shell reports a death by signal N as 128 + N: SIGINT is 2, SIGTERM 15. An orderly close
# would end with 0.
if [ "$code" -ne 130 ] && [ "$code" -ne 143 ]; then
    echo "FAIL: exit code $code after SIGTERM and SIGINT together, expected death by one of them"
    exit 1
fi
echo "ok: a second signal before the first was served ends the program at once"
