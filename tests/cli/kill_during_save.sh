#!/bin/sh
# A kill -9 at any moment while the stores are written leaves each of them whole: byte for
# byte the file before the save or the file after it, never a torn or empty one, and no
# temporary file beside them but a finished new one that the next run clears. Most rounds
# kill during the saves of an orderly close (SIGTERM), the rest during the start-up's
# rewrite of a damaged command list file.
#   kill_during_save.sh PROGRAM [shutdown-rounds] [start-up-rounds]
set -u
program="$1"
shutdown_rounds=${2:-20}
startup_rounds=${3:-6}
dir=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$dir"' EXIT
stores="CfgVexa CmdConfig AddCmd OldCmdList"
seed=${SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "seed $seed (SEED=$seed repeats the kill moments)"

fail() {
    echo "FAIL: $*"
    # What the program said, which tells a crash or a refused start from a slow one.
    [ -f "$dir/out" ] && sed 's/^/  program: /' "$dir/out"
    exit 1
}
now_ms() { date +%s%3N; }

start() {
    # Emptied here, not only by the background redirection, which runs whenever the new
    # process gets to it: until then the last run's "shown" would be read as this one's.
    : >"$dir/out"
    QT_QPA_PLATFORM=offscreen "$program" --bench --workdir "$dir/run" >"$dir/out" 2>&1 &
    pid=$!
}
# The main window is on screen: the stores are loaded, and a damaged one rewritten.
wait_shown() {
    i=0
    until grep -q 'bench: shown' "$dir/out"; do
        kill -0 "$pid" 2>/dev/null || fail "the program ended before its window came up"
        [ "$i" -lt 600 ] || fail "no window after 30 s"
        sleep 0.05
        i=$((i + 1))
    done
}
wait_exit() {
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        [ "$i" -lt 600 ] || fail "still running 30 s after SIGTERM"
        sleep 0.01
        i=$((i + 1))
    done
    wait "$pid"
    code=$?
    pid=""
    return $code
}
# Writes bytes (printf escapes) into a file at an offset, in place.
patch() {
    printf "$3" | dd of="$dir/run/$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
# A random number of milliseconds in 0..max-1 for round r.
random_ms() {
    awk -v s="$seed" -v r="$1" -v max="$2" 'BEGIN { srand(s + r); printf "%d", rand() * max }'
}

# A first run writes every store with its defaults.
mkdir "$dir/run"
start
wait_shown
kill -TERM "$pid"
wait_exit || fail "the first run did not end cleanly"

# The old files: each holds something this program writes back otherwise, so that the file
# before a save and the file after it differ.
patch CfgVexa 808 '\000'               # list number 0, read and stored as 1
patch CmdConfig 512616 '\000'          # list 5 without a tail, read and stored as "$0D"
patch OldCmdList 10 'x'                # bytes after slot 1's text, stored as zeros
patch AddCmd 1018560 '\001\002\003\004' # list 37's marker broken: rewritten at start-up
cp -r "$dir/run" "$dir/old"

# The new files: what a run from the old files leaves after an orderly close. It starts
# beside what a kill in the last moment of a save leaves, which it clears.
printf 'torn' >"$dir/run/CmdConfig.bak.parvelo-saving"
t0=$(now_ms)
start
wait_shown
t1=$(now_ms)
kill -TERM "$pid"
wait_exit || fail "the run from the old files did not end cleanly"
t2=$(now_ms)
[ -e "$dir/run/CmdConfig.bak.parvelo-saving" ] && fail "a staged copy of a killed save is not cleared"
cp -r "$dir/run" "$dir/new"
for s in $stores; do
    cmp -s "$dir/old/$s" "$dir/new/$s" && fail "$s is not rewritten, so no save of it is seen"
done
start_ms=$((t1 - t0 + 1))
close_ms=$((t2 - t1 + 1))
echo "start-up ${start_ms} ms, close ${close_ms} ms"

# Every store is byte for byte the old or the new file, and nothing else lies beside them.
check() {
    for s in $stores; do
        if cmp -s "$dir/run/$s" "$dir/old/$s"; then
            eval "old_$s=\$((old_$s + 1))"
        elif cmp -s "$dir/run/$s" "$dir/new/$s"; then
            eval "new_$s=\$((new_$s + 1))"
        else
            fail "round $1: $s is neither the old nor the new file ($(stat -c %s "$dir/run/$s" 2>/dev/null || echo missing) bytes)"
        fi
    done
    # A reset store keeps the file it replaced as its .bak, whole; a killed run's lock on the
    # working directory stays until the next run finds its process gone.
    for b in AddCmd CmdConfig; do
        if [ -e "$dir/run/$b.bak" ] && ! cmp -s "$dir/run/$b.bak" "$dir/old/$b"; then
            fail "round $1: $b.bak is not the file it replaced"
        fi
    done
    left=$(ls -A "$dir/run" | grep -vxE "$known|$staged")
    [ -z "$left" ] || fail "round $1: left behind: $left"
    # A kill between a save's last two steps leaves the finished new file under its
    # staging name; the next run clears it before it reads anything.
    if ls -A "$dir/run" | grep -qxE "$staged"; then
        staged_left=$((staged_left + 1))
        start
        wait_shown
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        pid=""
        left=$(ls -A "$dir/run" | grep -xE "$staged")
        [ -z "$left" ] || fail "round $1: the next run did not clear: $left"
    fi
}
known='CfgVexa|CmdConfig|AddCmd|OldCmdList|AddCmd\.bak|CmdConfig\.bak|Parvelo\.lock'
staged='(CfgVexa|CmdConfig|AddCmd|OldCmdList|AddCmd\.bak|CmdConfig\.bak)\.parvelo-saving(\.[A-Za-z]{6})?'
staged_left=0
for s in $stores; do eval "old_$s=0 new_$s=0"; done

# Kill moments spread over the whole close (and a little after it), or over the start-up.
r=1
total=$((shutdown_rounds + startup_rounds))
while [ "$r" -le "$total" ]; do
    rm -rf "$dir/run"
    cp -r "$dir/old" "$dir/run"
    start
    if [ "$r" -le "$shutdown_rounds" ]; then
        wait_shown
        kill -TERM "$pid"
        delay=$(random_ms "$r" $((close_ms * 5 / 4)))
    else
        delay=$(random_ms "$r" "$start_ms")
    fi
    sleep "$(awk -v ms="$delay" 'BEGIN { printf "%.3f", ms / 1000 }')"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    pid=""
    check "$r"
    r=$((r + 1))
done

for s in $stores; do
    eval "echo \"$s: old \$old_$s, new \$new_$s\""
done
echo "staged copies left by a kill and cleared by the next run: $staged_left"
echo "ok: $total kills during the saves left every store whole and no temporary file"
