#!/bin/sh
# A quit signal ends the program even where the stores cannot be written or read: every
# save is tried once, what failed is told on standard error, and the run ends with code 0.
#   1. a working directory its user may read but not write (the stores were left there by
#      an earlier run);
#   2. a FIFO in place of the history file or of Parvelo.ini, which must not hold the start
#      for ever.
set -u
program=$(readlink -f "$1")
dir=$(mktemp -d)
err=$(mktemp)
trap 'chmod -R u+w "$dir"; rm -rf "$dir" "$err"' EXIT
chmod 755 "$dir"
. "$(dirname "$0")/signals.sh"

# Sends SIGTERM and expects the end within 10 s with code 0.
term_and_wait() {
    pid=$1
    what=$2
    kill -TERM "$pid"
    wait_for_exit "$pid" "$what"
    if [ "$code" -ne 0 ]; then
        echo "FAIL: $what: exit code $code after SIGTERM, expected 0"
        exit 1
    fi
}

# An earlier run leaves the four stores.
QT_QPA_PLATFORM=offscreen "$program" --workdir "$dir" >/dev/null 2>&1 &
pid=$!
wait_for_handler "$pid" || { echo "FAIL: no SIGTERM handler"; kill -KILL "$pid"; exit 1; }
term_and_wait "$pid" "first run"

# 1. A run whose user cannot write the directory. No file mode stops the superuser, so as
#    one the run is made as nobody, from a copy of the program that nobody can reach (the
#    build may sit in a directory of mode 0700).
cd /tmp || exit 1
if [ "$(id -u)" -eq 0 ]; then
    chmod 644 "$dir"/*
    bin=$(mktemp -d)
    trap 'rm -rf "$dir" "$err" "$bin"' EXIT
    cp "$program" "$bin/parvelo"
    chmod 755 "$bin" "$bin/parvelo"
    setpriv --reuid 65534 --regid 65534 --clear-groups env HOME=/tmp QT_QPA_PLATFORM=offscreen \
        "$bin/parvelo" --workdir "$dir" >/dev/null 2>"$err" &
else
    chmod 444 "$dir"/*
    chmod 555 "$dir"
    QT_QPA_PLATFORM=offscreen "$program" --workdir "$dir" >/dev/null 2>"$err" &
fi
pid=$!
wait_for_handler "$pid" || { echo "FAIL: no SIGTERM handler"; kill -KILL "$pid"; exit 1; }
term_and_wait "$pid" "read-only working directory"
chmod 755 "$dir"
chmod 644 "$dir"/*
if ! grep -q "$dir/CfgVexa" "$err"; then
    echo "FAIL: read-only working directory: the unsaved CfgVexa is not named on standard error:"
    cat "$err"
    exit 1
fi

# 2. A FIFO in place of the history file, and of the file of the further settings.
for name in OldCmdList Parvelo.ini; do
    rm -f "$dir/$name"
    mkfifo "$dir/$name"
    QT_QPA_PLATFORM=offscreen "$program" --workdir "$dir" >/dev/null 2>&1 &
    pid=$!
    wait_for_handler "$pid" || { echo "FAIL: FIFO as $name: no SIGTERM handler"; kill -KILL "$pid"; exit 1; }
    term_and_wait "$pid" "FIFO as $name"
    if [ ! -p "$dir/$name" ]; then
        echo "FAIL: FIFO as $name: the FIFO was replaced"
        exit 1
    fi
    rm -f "$dir/$name"
done
echo "ok: SIGTERM ends the run after one try of every save, also on a read-only directory and past a FIFO"
