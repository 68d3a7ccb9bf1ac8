#!/bin/sh
# A quit signal while the first start's messages (or the start options' message) are on
# screen ends the program as a close of the main window does: at once, with exit code 0, and with the stores saved (the main
# settings file, created empty at start-up, then holds its whole record).
set -u
program="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
. "$(dirname "$0")/signals.sh"

QT_QPA_PLATFORM=offscreen "$program" --workdir "$dir" >/dev/null 2>&1 &
pid=$!
# The command list store is the last file written while the windows are built; the
# messages come up after it.
i=0
while [ ! -e "$dir/AddCmd" ] && [ "$i" -lt 200 ]; do
    sleep 0.05
    i=$((i + 1))
done
sleep 0.5
kill -TERM "$pid"
wait_for_exit "$pid" "SIGTERM during the start-up messages"
if [ "$code" -ne 0 ]; then
    echo "FAIL: exit code $code after SIGTERM, expected 0"
    exit 1
fi
size=$(stat -c %s "$dir/CfgVexa" 2>/dev/null || echo missing)
if [ "$size" != 5172 ]; then
    echo "FAIL: CfgVexa is $size bytes after SIGTERM, expected 5172"
    exit 1
fi

# A message of the start options (here "Port open error" for --connect) runs after the
# start-up's: a signal during it ends the run too.
QT_QPA_PLATFORM=offscreen "$program" --workdir "$dir" --port "$dir/no-such-port" --connect \
    >/dev/null 2>&1 &
pid=$!
wait_for_handler "$pid" || { echo "FAIL: no SIGTERM handler"; kill -KILL "$pid"; exit 1; }
sleep 1
kill -TERM "$pid"
wait_for_exit "$pid" "SIGTERM during the message of --connect"
if [ "$code" -ne 0 ]; then
    echo "FAIL: exit code $code after SIGTERM during the message of --connect, expected 0"
    exit 1
fi
echo "ok: SIGTERM during the start-up messages and the start options' ends the program and saves the stores"
