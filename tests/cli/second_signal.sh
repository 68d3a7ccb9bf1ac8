#!/bin/sh
# A second quit signal that arrives before the first one has been served (a save stuck on a
# dead network disk, say) ends the program the way the signal does by default. The program
# is stopped while SIGTERM and then SIGINT are sent, so both are pending together and both
# handlers run before its event loop can serve the first; it must die of SIGINT.
set -u
program="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

QT_QPA_PLATFORM=offscreen "$program" --workdir "$dir" >/dev/null 2>&1 &
pid=$!
i=0
while [ ! -e "$dir/AddCmd" ] && [ "$i" -lt 200 ]; do
    sleep 0.05
    i=$((i + 1))
done
sleep 0.5
kill -STOP "$pid"
kill -TERM "$pid"
kill -INT "$pid"
kill -CONT "$pid"

i=0
while kill -0 "$pid" 2>/dev/null && [ "$i" -lt 200 ]; do
    sleep 0.05
    i=$((i + 1))
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "FAIL: still running 10 s after the second signal"
    exit 1
fi
wait "$pid"
code=$?
# A shell reports a death by signal N as 128 + N; SIGINT is 2.
if [ "$code" -ne 130 ]; then
    echo "FAIL: exit code $code after SIGTERM and SIGINT together, expected 130 (killed by SIGINT)"
    exit 1
fi
echo "ok: a second signal before the first was served ends the program at once"
