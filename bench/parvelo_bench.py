#!/usr/bin/env python3
"""Benchmarks of the real parvelo program against a pseudo-terminal device.

  bench/parvelo_bench.py [--bin build/src/parvelo] [--runs 3] [--minutes 60] [BENCH ...]

BENCH is "all" (the default) or any of the names below; "filesend", "plot", "script" and
"soak" run only when named. Every figure is a median over --runs runs. The program runs offscreen except
where an X server is named. Receive figures are set beside two peers, each reading a
pseudo-terminal of the same kind into a file in the same run: `cat` (the "plain reader",
the physical limit here) and picocom; each peer's file is checked to hold exactly the
bytes sent, so its figures are real. Measurements use public interfaces only:
/proc/PID/stat (CPU, 10 ms ticks), /proc/PID/status (wake-ups are voluntary context
switches; VmHWM and VmRSS), /proc/PID/task/TID/schedstat (the exact idle figure), and the
program's own "bench:" lines with --bench (window shown, longest event-loop stall).

  throughput  20 MB of text (ASCII) and of random bytes (HEX) as fast as the device takes
              them: seconds until the log file holds all, times the peers' seconds, CPU
              seconds per MB, peak RSS, and whether the log content is exact.
  sustained   11.5, 92 and 300 KB/s, one write every 10 ms for 10 s, time-out 0, log
              file on, ASCII and HEX: CPU % of a core, wake-ups/s, bytes lost (HEX is
              read back byte for byte; ASCII as the packet rules translate it), worst
              event-loop stall; the peers' CPU % and wake-ups/s.
  period      as sustained, but one write every 1 ms; adds wake-ups per read, that is per
              write of the harness, for the program and the peers.
  idle        20 s with the port open and nothing arriving, from 45 s after the start
              (the steady state), beside the idle peers and a process of the program's
              size that wakes once a second and does nothing else (what one wake-up
              costs on this host): CPU % (ticks and exact) and wake-ups/s.
  timing      12-byte bursts; the time from writing the last byte until the file grows
              (inotify): median and p99 at time-outs 0, 10 and 100 ms, and for the peers.
  startup     offscreen: launch to window shown (the program's own line), and close to exit.
  startupx    on a private Xvfb (QT_QPA_PLATFORM=xcb): launch until the X server maps the
              main window, seen from outside on the root window (python3-xlib), with the
              default stores and with every macro and command list filled; medians of
              at least 5.
  sendrate    the project's bench_sendrate tool: commands/s in Periodic mode and from the
              command list, and the file-send line below.
  colours     the 20 MB text throughput with a stream whose every line carries ANSI colour
              sequences, with "ANSI colours" off and on: seconds, CPU s/MB, log exact.
  find        the project's bench_find tool: a log window holding 1.5 million characters
              searched as the find bar searches it (plain, any case, regular expression):
              median and worst milliseconds from the query to the counted matches.
  filesend    bench_sendrate's file sending only: a file of just under 1 MB to a
              pseudo-terminal, seconds with the sent-commands window closed and open.
  plot        the plot window open (--plot) beside the same run without it: 8 series of
              text numbers at 1000 lines/s for 10 s (1 ms writes, time-out 0, log file on):
              CPU % of a core, the plot's frames/s (its paints, counted with --bench) and
              bytes lost; 20 MB of text without numbers as fast as the device takes it:
              seconds and the log content; and the project's bench_plot tool on a private
              Xvfb: 8 series of 1,000 and of 1,000,000 points, the median frame time with
              the newest 10 s and with the whole history in view, and the RSS a point takes.
  script      parvelo --script without a window, HEX, time-out 0, log file on, 300 KB/s of
              seeded random bytes in 1 ms chunks for 10 s: CPU % of a core with a script
              that counts and sums every byte in an onPacket handler beside one that only
              waits, the bytes the handler missed and the bytes lost from the log file;
              and the time from starting a run to the first byte its script sends, at
              least 5 starts.
  soak        --minutes long (60 by default), on Xvfb with the window shown, HEX, log file
              on and the additional log windows on ("AW" clicked with xdotool, checked in
              the pixels and kept as screenshots): 300 KB/s of seeded random bytes in 1 ms
              chunks. RSS and CPU every 10 s into parvelo_soak.csv in the current folder;
              prints RSS at 1 min and at the end, the RSS spread after the first minute,
              worst event-loop stall, CPU % and bytes lost, the log file(s) read back and
              compared with the regenerated stream byte for byte. Needs about 1 GB of disk
              for each 20 minutes; the work folder is removed afterwards.

Needs: picocom, Xvfb, python3-xlib, xdotool and imagemagick (apt-get install -y ...).
The harness's own verdicts (bytes lost, the peers' files) are checked by
`python3 -m unittest bench/test_parvelo_bench.py`.
"""
import argparse
import ctypes
import glob
import os
import pwd
import random
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")
BIN = "build/src/parvelo"
RUNS = 3
MINUTES = 60


# ---------------------------------------------------------------- process figures
def proc_cpu_seconds(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        total += int(fields[11]) + int(fields[12])
    return total / CLK_TCK


def proc_cpu_exact_seconds(pid):
    """Run time of all threads to the nanosecond (/proc/PID/task/TID/schedstat). The
    tick counts of /proc/PID/stat are 10 ms apiece, too coarse for an idle process."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
            total += int(f.read().split()[0])
    return total / 1e9


def proc_wakeups(pid):
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{tid}/status") as f:
            for line in f:
                # Waking up to work is a voluntary switch; being preempted is not a wake-up.
                if line.startswith("voluntary_ctxt_switches"):
                    total += int(line.split(":")[1])
    return total


def proc_peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM"):
                return int(line.split()[1]) / 1024
    return 0.0


# ---------------------------------------------------------------- device and program
class Device:
    """The master side of a pseudo-terminal; the program opens a short link to the slave.
    The slave is let go, as a device's is: a process that holds it open would read from it
    too, and the program says so at Connect. A peer's, made raw by stty before the peer
    opens it, is held (hold_slave) so that the setting stays between the two opens."""

    def __init__(self, hold_slave=False):
        self.master, self.slave = os.openpty()
        os.set_blocking(self.master, False)
        self.slave_path = os.ttyname(self.slave)
        if not hold_slave:
            os.close(self.slave)
            self.slave = -1
        self.link = f"/tmp/ttB{os.getpid() % 100000}"
        if os.path.lexists(self.link):
            os.unlink(self.link)
        os.symlink(self.slave_path, self.link)

    def write_all(self, data, chunk=65536):
        view = memoryview(data)
        while view:
            try:
                n = os.write(self.master, view[:chunk])
                view = view[n:]
            except BlockingIOError:
                select.select([], [self.master], [], 0.1)

    def drain(self):
        try:
            while os.read(self.master, 65536):
                pass
        except (BlockingIOError, OSError):
            pass

    def close(self):
        for fd in (self.master, self.slave):
            if fd < 0:
                continue
            try:
                os.close(fd)
            except OSError:
                pass
        if os.path.lexists(self.link):
            os.unlink(self.link)


class GrowthWatcher:
    """Waits, asleep, until a file grows (inotify). A busy poll of the file's size
    would take a core from the kernel's pty work that delivers the bytes, and on two
    cores that delays the very delivery being measured by milliseconds."""

    IN_MODIFY = 0x2

    def __init__(self, path):
        self.libc = ctypes.CDLL(None, use_errno=True)
        self.fd = self.libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0 or self.libc.inotify_add_watch(self.fd, path.encode(), self.IN_MODIFY) < 0:
            raise OSError(ctypes.get_errno(), "inotify")
        self.path = path

    def _drain(self):
        try:
            while os.read(self.fd, 65536):
                pass
        except BlockingIOError:
            pass

    def size(self):
        self._drain()
        return os.path.getsize(self.path)

    def wait_beyond(self, size, timeout=5.0):
        """The moment the file was seen larger than `size`, or None after `timeout`."""
        end = time.monotonic() + timeout
        while os.path.getsize(self.path) <= size:
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return None
            self._drain()
        return time.monotonic()

    def close(self):
        os.close(self.fd)


class Peer:
    """A plain reader on its own pseudo-terminal that writes what it reads into a file:
    a limit that the program's figures are compared with. Each kind is one shell command
    that ends in `exec`, so the process measured is the reader itself."""

    COMMANDS = {
        # cat leaves the line as it is, so it is made raw first.
        "cat": "stty raw -echo < {tty}; exec cat {tty} > {out}",
        # picocom sets the line up itself; it would hang up the line at its end unless told.
        "picocom": "exec picocom --quiet --nolock --noreset --baud 3000000 {tty} > {out}",
    }
    KINDS = tuple(COMMANDS)
    LABELS = {"cat": "plain reader", "picocom": "picocom"}

    def __init__(self, kind="cat"):
        self.kind = kind
        self.dev = Device(hold_slave=True)
        out = tempfile.NamedTemporaryFile(delete=False)
        out.close()
        self.out = out.name
        # picocom ends at the end of its standard input, so every peer gets a pipe that
        # stays open and silent: it sleeps in poll() rather than leaving or spinning.
        read_end, self.stdin_pipe = os.pipe()
        command = self.COMMANDS[kind].format(tty=self.dev.slave_path, out=self.out)
        self.proc = subprocess.Popen(["sh", "-c", command], stdin=read_end, stderr=subprocess.DEVNULL)
        os.close(read_end)
        time.sleep(0.3)
        if self.proc.poll() is not None:
            raise RuntimeError(f"{kind} ended at once")

    @property
    def pid(self):
        return self.proc.pid

    def received(self):
        with open(self.out, "rb") as f:
            return f.read()

    def close(self):
        self.proc.kill()
        self.proc.wait()
        os.close(self.stdin_pipe)
        os.unlink(self.out)
        self.dev.close()


def prepare_workdir(full_stores=False):
    """A working directory whose stored files are whole, so start-up asks nothing."""
    wd = tempfile.mkdtemp(prefix="pvbench")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    p = subprocess.Popen([BIN, "--workdir", wd, "--bench"], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    # The first start reports the new macro file in a message box; a signal closes it in order.
    time.sleep(1.0)
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=20)
    if full_stores:
        fill_stores(wd)
    return wd


def fill_stores(wd):
    """All 100 macro lists and 100 command lists filled, written by the project's own store code."""
    tool = os.path.join(os.path.dirname(BIN), "..", "bench_fill_stores")
    subprocess.run([tool, wd], check=True)


def start_program(wd, dev, extra, bench=True, display=None):
    """The program connected to the device; on the X server `display` when given, else offscreen."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if display:
        env.update(QT_QPA_PLATFORM="xcb", DISPLAY=display)
    args = [BIN, "--workdir", wd, "--port", dev.link, "--baud", "3000000", "--connect"] + extra
    if bench:
        args.append("--bench")
    p = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    line = p.stdout.readline()
    if "shown" not in line:
        raise RuntimeError("program did not show its window")
    time.sleep(0.3)
    return p


def stop_program(p):
    return stop_program_figures(p)[0]


def stop_program_figures(p):
    """The worst event-loop stall and the frames the plot drew, from the program's own lines."""
    p.send_signal(signal.SIGTERM)
    out, _ = p.communicate(timeout=30)
    stall = frames = None
    for line in out.splitlines():
        if line.startswith("bench: max-stall-ms"):
            stall = int(line.split()[-1])
        elif line.startswith("bench: plot-frames"):
            frames = int(line.split()[-1])
    return stall, frames


def log_files(wd, prefix):
    return sorted(glob.glob(os.path.join(wd, prefix + "_*.txt")))


# ---------------------------------------------------------------- expected log content
def expected_ascii(data):
    """What the packet rules make of the bytes, with every line break removed."""
    out = data.replace(b"\r", b"").replace(b"\n", b"").replace(b"\x00", b"<NULL>")
    return out


def expected_hex(data):
    return "".join(f"{b:02X} " for b in data).encode()


def strip_breaks(content):
    return content.replace(b"\r\n", b"")


# ---------------------------------------------------------------- plain reader
def peer_seconds(kind, data):
    """Seconds until the peer's file holds all of `data`, and whether it holds exactly that."""
    reader = Peer(kind)
    t0 = time.monotonic()
    reader.dev.write_all(data)
    deadline = t0 + 120
    while os.path.getsize(reader.out) < len(data) and time.monotonic() < deadline:
        time.sleep(0.002)
    elapsed = time.monotonic() - t0
    exact = reader.received() == data
    reader.close()
    return elapsed, exact


# ---------------------------------------------------------------- 1. throughput
def make_text(size):
    words = [b"alpha", b"bravo", b"charlie", b"delta", b"echo", b"foxtrot", b"golf", b"hotel"]
    rnd = random.Random(7)
    lines = []
    total = 0
    n = 0
    while total < size:
        line = b"%08d " % n + b" ".join(rnd.choice(words) for _ in range(8)) + b"\r\n"
        lines.append(line)
        total += len(line)
        n += 1
    return b"".join(lines)[:size]


def throughput_run(data, hex_mode, more=(), colours=False):
    wd = prepare_workdir()
    if colours:
        with open(os.path.join(wd, "Parvelo.ini"), "a") as ini:
            ini.write("\n[View]\nAnsiColours=true\n")
    dev = Device()
    extra = ["--timerx", "0", "--log", "BENCH"] + (["--hex"] if hex_mode else []) + list(more)
    p = start_program(wd, dev, extra)
    files = log_files(wd, "BENCH")
    if not files:
        raise RuntimeError("no log file was started")
    logf = files[0]
    expected = expected_hex(data) if hex_mode else expected_ascii(data)
    cpu0 = proc_cpu_seconds(p.pid)
    t0 = time.monotonic()
    dev.write_all(data)
    deadline = t0 + 600
    done_at = None
    checked = -1
    while time.monotonic() < deadline:
        seen_at = time.monotonic()
        size = os.path.getsize(logf)
        # The file also holds a line break per packet, so a size past the expected text
        # is checked for the whole content; the time is when that size was first seen.
        if size >= len(expected) and size != checked:
            checked = size
            if len(strip_breaks(open(logf, "rb").read())) >= len(expected):
                done_at = seen_at
                break
        time.sleep(0.001)
    elapsed = (done_at or time.monotonic()) - t0
    cpu = proc_cpu_seconds(p.pid) - cpu0
    rss = proc_peak_rss_mb(p.pid)
    stop_program(p)
    content = strip_breaks(open(logf, "rb").read())
    exact = content == expected
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return elapsed, cpu, rss, exact


def make_coloured_text(size):
    """The text stream with each line in a colour of its own and its level word in bold, as
    a logging library writes it: about a fifth of the bytes are escape sequences."""
    colours = [b"\x1b[0;32m", b"\x1b[0;33m", b"\x1b[0;31m", b"\x1b[1;36m", b"\x1b[38;5;208m"]
    lines = make_text(size).split(b"\r\n")
    out = []
    total = 0
    for n, line in enumerate(lines):
        c = colours[n % len(colours)]
        coloured = c + b"I (" + line[:8] + b") \x1b[1mbench\x1b[22m: " + line[9:] + b"\x1b[0m\r\n"
        out.append(coloured)
        total += len(coloured)
        if total >= size:
            break
    return b"".join(out)[:size]


def bench_colours():
    """The 20 MB text throughput with a coloured stream, ANSI colours off and on."""
    size = 20 * 1000 * 1000
    data = make_coloured_text(size)
    for name, on in (("off", False), ("on", True)):
        runs = [throughput_run(data, False, colours=on) for _ in range(RUNS)]
        secs = statistics.median(r[0] for r in runs)
        cpu_mb = statistics.median(r[1] for r in runs) / (size / 1e6)
        exact = all(r[3] for r in runs)
        print(f"colours {name}: {secs:.2f} s for 20 MB of coloured text, CPU {cpu_mb:.3f} s/MB, "
              f"log content {'exact' if exact else 'WRONG'}")


def bench_throughput():
    size = 20 * 1000 * 1000
    rnd = random.Random(11)
    cases = [("text", make_text(size), False), ("binary (HEX mode)", rnd.randbytes(size), True)]
    for name, data, hex_mode in cases:
        peers = {}
        for kind in Peer.KINDS:
            runs = [peer_seconds(kind, data) for _ in range(RUNS)]
            peers[kind] = (statistics.median(r[0] for r in runs), all(r[1] for r in runs))
        runs = [throughput_run(data, hex_mode) for _ in range(RUNS)]
        secs = statistics.median(r[0] for r in runs)
        cpu_mb = statistics.median(r[1] for r in runs) / (size / 1e6)
        rss = max(r[2] for r in runs)
        exact = all(r[3] for r in runs)
        plain, pico = peers["cat"][0], peers["picocom"][0]
        print(f"throughput {name}: {secs:.2f} s for 20 MB, plain reader {plain:.2f} s, "
              f"{secs / plain:.1f} times slower, CPU {cpu_mb:.3f} s/MB, peak RSS {rss:.0f} MB, "
              f"log content {'exact' if exact else 'WRONG'}; picocom {pico:.2f} s, "
              f"{secs / pico:.1f} times its time; peers' files "
              f"{'exact' if all(e for _, e in peers.values()) else 'WRONG'}")


# ---------------------------------------------------------------- 2. sustained rate
def sustained_source(rate, hex_mode, seconds, step):
    """Chunks for one write per step; the bounds are rounded from the exact rate, so
    11.5 bytes a millisecond stays 11.5 KB/s rather than 11."""
    steps = round(seconds / step)
    bounds = [round(k * rate * step) for k in range(steps + 1)]
    rnd = random.Random(rate)
    source = make_text(bounds[-1]) if not hex_mode else rnd.randbytes(bounds[-1])
    return [source[bounds[k]:bounds[k + 1]] for k in range(steps)]


def feed_at_rate(dev, chunks, step):
    """Writes one chunk every `step` seconds on a fixed schedule; returns the seconds taken."""
    t0 = time.monotonic()
    for k, chunk in enumerate(chunks):
        dev.write_all(chunk)
        delay = t0 + (k + 1) * step - time.monotonic()
        if delay > 0:
            time.sleep(delay)
    return time.monotonic() - t0


def bytes_lost(sent, content, hex_mode):
    """Bytes of `sent` missing from the log content (line breaks removed); -1 when the
    content differs otherwise: reordered or corrupted. HEX text is read back into bytes,
    so the check is byte for byte; ASCII is compared as the packet rules translate it."""
    if hex_mode:
        try:
            got = bytes.fromhex(content.decode("ascii"))
        except ValueError:
            return -1
        expected = sent
    else:
        got, expected = content, expected_ascii(sent)
    if got == expected:
        return 0
    lost = len(expected) - len(got)
    return lost if lost > 0 else -1


def sustained_run(rate, hex_mode, seconds=10, step=0.01):
    """CPU % of a core, wake-ups per second, wake-ups per write of the harness, bytes lost
    and the worst event-loop stall while bytes come in one chunk per step."""
    wd = prepare_workdir()
    dev = Device()
    extra = ["--timerx", "0", "--log", "SUST"] + (["--hex"] if hex_mode else [])
    p = start_program(wd, dev, extra)
    logf = log_files(wd, "SUST")[0]
    chunks = sustained_source(rate, hex_mode, seconds, step)
    cpu0, wake0 = proc_cpu_seconds(p.pid), proc_wakeups(p.pid)
    elapsed = feed_at_rate(dev, chunks, step)
    time.sleep(0.5)
    cpu = proc_cpu_seconds(p.pid) - cpu0
    wakes = proc_wakeups(p.pid) - wake0
    stall = stop_program(p)
    content = strip_breaks(open(logf, "rb").read())
    lost = bytes_lost(b"".join(chunks), content, hex_mode)
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return 100 * cpu / elapsed, wakes / elapsed, wakes / len(chunks), lost, stall


def peer_sustained_run(kind, rate, seconds=10, step=0.01):
    """The same feed into a peer: CPU %, wake-ups per second and per write, and whether
    its file got every byte."""
    reader = Peer(kind)
    chunks = sustained_source(rate, False, seconds, step)
    cpu0, wake0 = proc_cpu_seconds(reader.pid), proc_wakeups(reader.pid)
    elapsed = feed_at_rate(reader.dev, chunks, step)
    time.sleep(0.5)
    cpu = proc_cpu_seconds(reader.pid) - cpu0
    wakes = proc_wakeups(reader.pid) - wake0
    exact = reader.received() == b"".join(chunks)
    reader.close()
    return 100 * cpu / elapsed, wakes / elapsed, wakes / len(chunks), exact


def rate_bench(name, step, seconds):
    """One line per peer and per mode at each rate; `per_read` adds the wake-ups per write
    of the harness (one write per step)."""
    per_read = step < 0.01

    def wakes_text(wk, wpr):
        return f"{wk:.0f} wake-ups/s" + (f", {wpr:.2f} wake-ups per read" if per_read else "")

    for rate in (11500, 92000, 300000):
        for kind in Peer.KINDS:
            runs = [peer_sustained_run(kind, rate, seconds, step) for _ in range(RUNS)]
            exact = "" if all(r[3] for r in runs) else ", file WRONG"
            print(f"{name} {rate / 1000:.1f} KB/s {Peer.LABELS[kind]}: "
                  f"CPU {statistics.median(r[0] for r in runs):.1f} %, "
                  f"{wakes_text(statistics.median(r[1] for r in runs), statistics.median(r[2] for r in runs))}"
                  f"{exact}")
        for hex_mode in (False, True):
            runs = [sustained_run(rate, hex_mode, seconds, step) for _ in range(RUNS)]
            cpu = statistics.median(r[0] for r in runs)
            wk = statistics.median(r[1] for r in runs)
            wpr = statistics.median(r[2] for r in runs)
            lost = max((r[3] for r in runs), key=abs)
            stall = max(r[4] or 0 for r in runs)
            mode = "HEX" if hex_mode else "ASCII"
            print(f"{name} {rate / 1000:.1f} KB/s {mode}: CPU {cpu:.1f} %, {wakes_text(wk, wpr)}, "
                  f"bytes lost {lost}, worst event-loop stall {stall} ms")
        sys.stdout.flush()


def bench_sustained():
    rate_bench("sustained", 0.01, 10)


def bench_period():
    """A write every millisecond, as a device that sends small packets all the time."""
    rate_bench("period 1 ms", 0.001, 10)


# ---------------------------------------------------------------- 3. idle
# A process that only sleeps, wakes at each full second and sleeps again, made as large as
# the program by a ballast of touched memory. On some hosts (virtual machines in
# particular) a wake-up costs in proportion to the size of the process woken; this shows
# what the program's one wake-up a second costs before the program does anything with it.
SLEEPER = """
import sys, time
ballast = bytearray(max(0, int(sys.argv[1]) * 1024 - int(
    next(l for l in open("/proc/self/status") if l.startswith("VmRSS")).split()[1]) * 1024))
for i in range(0, len(ballast), 4096):
    ballast[i] = 1
while True:
    time.sleep(1.0 - time.time() % 1.0)
"""


def idle_run(seconds=20, settle=45):
    """The program with its port open, each peer on its own pty, and a sleeper of the
    program's size, side by side over the same quiet seconds. Figures in the order:
    program, then Peer.KINDS, then the sleeper.

    Measured from `settle` seconds after the start: for its first rounds Qt's font cache
    cleans up every 10 s (an extra 0.1 wake-ups per second), then its timer stops, so the
    figure is that of a terminal left open."""
    wd = prepare_workdir()
    dev = Device()
    readers = [Peer(kind) for kind in Peer.KINDS]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    p = subprocess.Popen([BIN, "--workdir", wd, "--port", dev.link, "--connect"], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(settle - 15)
    sleeper = subprocess.Popen([sys.executable, "-c", SLEEPER, str(int(proc_rss_mb(p.pid) * 1024))])
    time.sleep(15)
    pids = [p.pid] + [r.pid for r in readers] + [sleeper.pid]

    def sample():
        return [(proc_cpu_seconds(q), proc_cpu_exact_seconds(q), proc_wakeups(q)) for q in pids]

    before = sample()
    time.sleep(seconds)
    after = sample()
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=20)
    sleeper.kill()
    sleeper.wait()
    for reader in readers:
        reader.close()
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return [tuple(100 * (a - b) / seconds for a, b in zip(af[:2], bf[:2])) + ((af[2] - bf[2]) / seconds,)
            for af, bf in zip(after, before)]


def bench_idle():
    runs = [idle_run() for _ in range(RUNS)]
    names = (["idle, port open"] + [f"idle, {Peer.LABELS[kind]}" for kind in Peer.KINDS]
             + ["idle, a sleeper of the program's size waking each second"])
    for index, name in enumerate(names):
        figures = [r[index] for r in runs]
        print(f"{name}: CPU {statistics.median(f[0] for f in figures):.2f} % "
              f"(exact {statistics.median(f[1] for f in figures):.3f} %), "
              f"{statistics.median(f[2] for f in figures):.2f} wake-ups/s")


# ---------------------------------------------------------------- 4. packet timing
def burst(i):
    return b"burst %04d\r\n" % i


def burst_delays(dev, watcher, bursts, timeout_ms):
    """For each burst: the time from writing its last byte until the file grew."""
    delays = []
    for i in range(bursts):
        size = watcher.size()
        dev.write_all(burst(i))
        t_last = time.monotonic()
        seen = watcher.wait_beyond(size)
        delays.append(1000 * ((seen or time.monotonic()) - t_last))
        time.sleep(0.05 + timeout_ms / 1000)
    return delays


def timing_run(timeout_ms, bursts=40):
    wd = prepare_workdir()
    dev = Device()
    p = start_program(wd, dev, ["--timerx", str(timeout_ms), "--log", "TIME"])
    watcher = GrowthWatcher(log_files(wd, "TIME")[0])
    delays = burst_delays(dev, watcher, bursts, timeout_ms)
    watcher.close()
    stop_program(p)
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return delays


def peer_timing_run(kind, bursts=40):
    reader = Peer(kind)
    watcher = GrowthWatcher(reader.out)
    delays = burst_delays(reader.dev, watcher, bursts, 0)
    watcher.close()
    exact = reader.received() == b"".join(burst(i) for i in range(bursts))
    reader.close()
    return delays, exact


def median_and_p99(delays):
    delays = sorted(delays)
    return statistics.median(delays), delays[min(len(delays) - 1, int(0.99 * len(delays)))]


def bench_timing():
    for kind in Peer.KINDS:
        delays, exact = [], True
        for _ in range(RUNS):
            run, run_exact = peer_timing_run(kind)
            delays += run
            exact = exact and run_exact
        med, p99 = median_and_p99(delays)
        print(f"packet timing, {Peer.LABELS[kind]}: last byte to file median {med:.2f} ms, "
              f"p99 {p99:.2f} ms{'' if exact else ', file WRONG'}")
    for timeout_ms in (0, 10, 100):
        delays = []
        for _ in range(RUNS):
            delays += timing_run(timeout_ms)
        med, p99 = median_and_p99(delays)
        print(f"packet timing, time-out {timeout_ms} ms: last byte to log line median "
              f"{med:.2f} ms, p99 {p99:.2f} ms")


# ---------------------------------------------------------------- 5. start-up and shutdown
def startup_run(wd):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    t0 = time.monotonic()
    p = subprocess.Popen([BIN, "--workdir", wd, "--bench"], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True)
    line = p.stdout.readline()
    shown = time.monotonic() - t0
    if "shown" not in line:
        raise RuntimeError("no window")
    time.sleep(0.3)
    t1 = time.monotonic()
    p.send_signal(signal.SIGTERM)
    p.communicate(timeout=30)
    return shown, time.monotonic() - t1


def bench_startup():
    wd = prepare_workdir(full_stores=True)
    runs = [startup_run(wd) for _ in range(max(RUNS, 5))]
    print(f"start-up: launch to window shown {statistics.median(r[0] for r in runs):.3f} s, "
          f"close to exit {statistics.median(r[1] for r in runs):.3f} s")
    shutil.rmtree(wd, ignore_errors=True)


class XServer:
    """A private Xvfb. No window manager runs on it, so the program's top-level windows
    are children of the root window and their mapping is seen there."""

    def __init__(self):
        # Xvfb picks a free display itself and tells its number on the pipe once it
        # accepts connections, so two benches on one machine do not race for a number.
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            self.proc.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"

    def close(self):
        self.proc.terminate()
        self.proc.wait(timeout=10)


def import_xlib():
    """python3-xlib is a Debian package; a Python of its own (pyenv, a venv) does not see
    the system's modules, so their folder is tried as well."""
    try:
        from Xlib import X, display
    except ImportError:
        sys.path.append("/usr/lib/python3/dist-packages")
        try:
            from Xlib import X, display
        except ImportError:
            raise SystemExit("startupx and soak need python3-xlib: apt-get install -y python3-xlib")
    return X, display


class MapWatcher:
    """Listens on the root window for top-level windows being mapped."""

    def __init__(self, display):
        X, xdisplay = import_xlib()
        self.X = X
        self.conn = xdisplay.Display(display)
        self.root = self.conn.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.conn.sync()

    def drain(self):
        while self.conn.pending_events():
            self.conn.next_event()

    def wait_map(self, timeout=20.0):
        """The moment the first top-level window other than a pop-up was mapped, or None."""
        end = time.monotonic() + timeout
        while True:
            while self.conn.pending_events():
                event = self.conn.next_event()
                if event.type == self.X.MapNotify and not event.override:
                    return time.monotonic()
            left = end - time.monotonic()
            if left <= 0:
                return None
            select.select([self.conn.fileno()], [], [], left)

    def pixels(self, x, y, width, height):
        """The screen's pixels in a rectangle, as the server has them."""
        return self.root.get_image(x, y, width, height, self.X.ZPixmap, 0xFFFFFFFF).data

    def close(self):
        self.conn.close()


def startupx_run(wd, xserver, watcher):
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=xserver.display)
    watcher.drain()
    t0 = time.monotonic()
    p = subprocess.Popen([BIN, "--workdir", wd], env=env, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    mapped = watcher.wait_map()
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=30)
    if mapped is None:
        raise RuntimeError("the main window was not mapped")
    return mapped - t0


def bench_startupx():
    """Launch to the main window mapped on an X server, seen from outside through the server."""
    xserver = XServer()
    watcher = None
    try:
        watcher = MapWatcher(xserver.display)
        for name, full in (("default stores", False), ("full stores", True)):
            wd = prepare_workdir(full_stores=full)
            runs = [startupx_run(wd, xserver, watcher) for _ in range(max(RUNS, 5))]
            print(f"start-up on X, {name}: launch to main window mapped "
                  f"{statistics.median(runs):.3f} s")
            shutil.rmtree(wd, ignore_errors=True)
    finally:
        if watcher:
            watcher.close()
        xserver.close()


# ---------------------------------------------------------------- 6. send rate and file sending
def bench_sendrate():
    tool = os.path.join(os.path.dirname(BIN), "..", "bench_sendrate")
    out = subprocess.run([tool, str(RUNS)], capture_output=True, text=True, check=True).stdout
    print(out.strip())


def bench_find():
    tool = os.path.join(os.path.dirname(BIN), "..", "bench_find")
    env = dict(os.environ, QT_QPA_PLATFORM=os.environ.get("QT_QPA_PLATFORM", "offscreen"))
    out = subprocess.run([tool, str(max(RUNS, 5))], capture_output=True, text=True, check=True,
                         env=env).stdout
    print(out.strip())


def bench_filesend():
    """Sending a file of just under 1 MB to a pseudo-terminal, with the sent-commands
    window closed and open; the project's tool times it inside the program's code."""
    tool = os.path.join(os.path.dirname(BIN), "..", "bench_sendrate")
    out = subprocess.run([tool, str(RUNS), "filesend"], capture_output=True, text=True, check=True).stdout
    print(out.strip())


# ---------------------------------------------------------------- 8. plot
PLOT_SERIES = 8


def plot_lines(seconds, step=0.001):
    """One line of PLOT_SERIES numbers per write, one write per step."""
    chunks = []
    for k in range(round(seconds / step)):
        values = (f"{(k * (s + 1)) % 1000 - 500}" for s in range(PLOT_SERIES))
        chunks.append((" ".join(values) + "\r\n").encode())
    return chunks


def plot_lines_run(with_plot, seconds=10, step=0.001):
    """CPU % of a core, the plot's frames per second and bytes lost while lines of numbers
    come one per write, the log file on."""
    wd = prepare_workdir()
    dev = Device()
    extra = ["--timerx", "0", "--log", "PLOT"] + (["--plot"] if with_plot else [])
    p = start_program(wd, dev, extra)
    logf = log_files(wd, "PLOT")[0]
    chunks = plot_lines(seconds, step)
    cpu0 = proc_cpu_seconds(p.pid)
    elapsed = feed_at_rate(dev, chunks, step)
    time.sleep(0.5)
    cpu = proc_cpu_seconds(p.pid) - cpu0
    _, frames = stop_program_figures(p)
    content = strip_breaks(open(logf, "rb").read())
    lost = bytes_lost(b"".join(chunks), content, False)
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return 100 * cpu / elapsed, (frames or 0) / elapsed, lost


def make_words(size):
    """Text without a number: the plot reads every line and finds nothing to draw."""
    words = [b"alpha", b"bravo", b"charlie", b"delta", b"echo", b"foxtrot", b"golf", b"hotel"]
    rnd = random.Random(5)
    out = bytearray()
    while len(out) < size:
        out += b" ".join(rnd.choice(words) for _ in range(9)) + b"\r\n"
    return bytes(out[:size])


def bench_plot():
    """The plot window open beside the same run without it, in one sitting: lines of 8
    numbers at 1000 a second, 20 MB of text without numbers, and the frame cost and memory
    of a long history on a private Xvfb."""
    # The runs without and with the plot alternate, so a host whose load changes meanwhile
    # weighs on both alike.
    lines = {False: [], True: []}
    for _ in range(RUNS):
        for with_plot in (False, True):
            lines[with_plot].append(plot_lines_run(with_plot))
    for with_plot in (False, True):
        runs = lines[with_plot]
        cpu = statistics.median(r[0] for r in runs)
        fps = statistics.median(r[1] for r in runs)
        lost = max(r[2] for r in runs)
        print(f"plot, {PLOT_SERIES} series at 1000 lines/s (1 ms writes), log file on, "
              f"{'plot window open' if with_plot else 'no plot window'}: CPU {cpu:.1f} % of a core"
              + (f", {fps:.1f} frames/s" if with_plot else "") + f", bytes lost {lost}")
    size = 20 * 1000 * 1000
    data = make_words(size)
    through = {False: [], True: []}
    for _ in range(RUNS):
        for with_plot in (False, True):
            through[with_plot].append(throughput_run(data, False, ["--plot"] if with_plot else []))
    for with_plot in (False, True):
        runs = through[with_plot]
        secs = statistics.median(r[0] for r in runs)
        exact = all(r[3] for r in runs)
        print(f"plot, throughput of 20 MB of text without numbers, "
              f"{'plot window open' if with_plot else 'no plot window'}: {secs:.2f} s "
              f"(runs {', '.join(f'{r[0]:.2f}' for r in runs)}), "
              f"log content {'exact' if exact else 'WRONG'}")
    tool = os.path.join(os.path.dirname(BIN), "..", "bench_plot")
    xserver = XServer()
    try:
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", DISPLAY=xserver.display)
        out = subprocess.run([tool], env=env, capture_output=True, text=True, check=True).stdout
        print(out.strip() + " (Xvfb)")
    finally:
        xserver.close()


# ---------------------------------------------------------------- 7. soak
SOAK_RATE = 300000
SOAK_SEED = 2024


def soak_chunks(count, per_chunk=SOAK_RATE // 1000):
    """The soak's byte stream, one 1 ms chunk at a time from a seeded generator, so the
    same stream can be made again for the check without holding it in memory."""
    rnd = random.Random(SOAK_SEED)
    for _ in range(count):
        yield rnd.randbytes(per_chunk)


def hex_log_bytes(paths, block=1 << 20):
    """The bytes that HEX log files spell, in order, read a block at a time."""
    rest = b""
    for path in paths:
        with open(path, "rb") as f:
            while True:
                data = f.read(block)
                if not data:
                    break
                text = rest + data
                # Cut after the last whole "XX " so that no byte is split across blocks.
                cut = text.rfind(b" ") + 1
                rest = text[cut:]
                yield bytes.fromhex(text[:cut].decode("ascii"))
    if rest.strip():
        yield bytes.fromhex(rest.decode("ascii"))


class ByteReader:
    """Reads a stream given as an iterator of blocks, any number of bytes at a time."""

    def __init__(self, blocks):
        self.blocks = iter(blocks)
        self.buf = b""
        self.pos = 0

    def read(self, n):
        if len(self.buf) - self.pos < n:
            parts, have = [self.buf[self.pos:]], len(self.buf) - self.pos
            while have < n:
                more = next(self.blocks, None)
                if more is None:
                    break
                parts.append(more)
                have += len(more)
            self.buf, self.pos = b"".join(parts), 0
        out = self.buf[self.pos:self.pos + n]
        self.pos += len(out)
        return out


def compare_streams(expected_blocks, got_blocks, block=1 << 20):
    """(bytes expected, bytes got, offset of the first difference or None), streaming."""
    expected, got = ByteReader(expected_blocks), ByteReader(got_blocks)
    expected_total = got_total = 0
    first_diff = None
    while True:
        e = expected.read(block)
        g = got.read(len(e) if e else block)
        if first_diff is None and e != g:
            k = next((i for i, (a, b) in enumerate(zip(e, g)) if a != b), min(len(e), len(g)))
            first_diff = expected_total + k
        expected_total += len(e)
        got_total += len(g)
        if not e and not g:
            return expected_total, got_total, first_diff


def proc_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS"):
                return int(line.split()[1]) / 1024
    return 0.0


def screenshot(xserver, path):
    subprocess.run(["import", "-display", xserver.display, "-window", "root", path],
                   stderr=subprocess.DEVNULL)


def press_additional_windows(xserver, watcher, pid, shot_prefix):
    """Clicks "AW" on the port bar as a user would, through the X server. The additional
    windows are panes beside the log windows, not windows of their own, so their coming is
    seen in the pixels of the log area; screenshots before and after are kept to look at."""
    # With no window manager the main window sits at 0, 0; a band across the log area.
    band = (0, 150, 940, 40)
    before = watcher.pixels(*band)
    screenshot(xserver, shot_prefix + "_before.png")
    env = dict(os.environ, DISPLAY=xserver.display)
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True).stdout.split()
    if not found:
        raise RuntimeError("the main window was not found")
    # The button sits at x 824, y 1 (26 x 23) in the port bar, itself at 4, 2 in the window.
    subprocess.run(["xdotool", "mousemove", "--window", found[0], str(4 + 824 + 13), str(2 + 1 + 11),
                    "click", "1"], env=env, check=True)
    time.sleep(1.0)
    screenshot(xserver, shot_prefix + "_aw.png")
    return watcher.pixels(*band) != before


def bench_soak(minutes):
    """300 KB/s of random bytes in 1 ms chunks for `minutes`, HEX mode with a log file, the
    window shown on an X server and the additional log windows on."""
    seconds = minutes * 60
    chunks = int(seconds * 1000)
    # The HEX log takes three characters a byte, with a line break now and then.
    need = int(SOAK_RATE * seconds * 3.2) + (200 << 20)
    free = shutil.disk_usage(tempfile.gettempdir()).free
    if free < need:
        raise RuntimeError(f"the soak needs {need >> 20} MB of disk, {free >> 20} MB free")
    wd = prepare_workdir()
    xserver = XServer()
    dev = Device()
    csv_path = os.path.abspath("parvelo_soak.csv")
    p = watcher = None
    try:
        watcher = MapWatcher(xserver.display)
        p = start_program(wd, dev, ["--timerx", "0", "--log", "SOAK", "--hex"], display=xserver.display)
        shots = os.path.abspath("parvelo_soak")
        if not press_additional_windows(xserver, watcher, p.pid, shots):
            raise RuntimeError("the additional log windows did not appear")
        print(f"soak: \"AW\" pressed, the log area changed (screenshots {shots}_before.png, {shots}_aw.png)")
        samples = []
        t0 = time.monotonic()
        cpu0 = proc_cpu_seconds(p.pid)
        next_sample = 0.0
        for k, chunk in enumerate(soak_chunks(chunks)):
            dev.write_all(chunk)
            now = time.monotonic() - t0
            if now >= next_sample:
                samples.append((round(now, 1), proc_rss_mb(p.pid), proc_cpu_seconds(p.pid) - cpu0))
                next_sample += 10
            delay = t0 + (k + 1) * 0.001 - time.monotonic()
            if delay > 0:
                time.sleep(delay)
        time.sleep(1.0)
        samples.append((round(time.monotonic() - t0, 1), proc_rss_mb(p.pid), proc_cpu_seconds(p.pid) - cpu0))
        cpu = samples[-1][2]
        stall = stop_program(p)
        with open(csv_path, "w") as f:
            f.write("seconds,rss_mb,cpu_seconds\n")
            for row in samples:
                f.write(f"{row[0]},{row[1]:.1f},{row[2]:.2f}\n")
        # The names hold the start time without leading zeros, so they are put in the
        # order they were written in rather than by name.
        files = sorted(log_files(wd, "SOAK"), key=os.path.getmtime)
        sent, got, first_diff = compare_streams(soak_chunks(chunks), hex_log_bytes(files))
        after_minute = [r[1] for r in samples if r[0] >= 60] or [samples[-1][1]]
        at_minute = after_minute[0]
        print(f"soak {minutes:g} min at {SOAK_RATE / 1000:.0f} KB/s, 1 ms period, HEX, \"AW\" on: "
              f"RSS {at_minute:.1f} MB at 1 min, {samples[-1][1]:.1f} MB at the end, "
              f"max-min after the first minute {max(after_minute) - min(after_minute):.1f} MB; "
              f"worst event-loop stall {stall} ms; CPU {100 * cpu / samples[-1][0]:.1f} %; "
              f"bytes lost {sent - got} of {sent} in {len(files)} log file(s), "
              f"{'content exact' if first_diff is None else f'first difference at byte {first_diff}'}; "
              f"samples in {csv_path}")
    finally:
        if p and p.poll() is None:
            p.kill()
            p.wait()
        dev.close()
        if watcher:
            watcher.close()
        xserver.close()
        shutil.rmtree(wd, ignore_errors=True)


# ---------------------------------------------------------------- 9. script
def script_stream_run(with_handler, seconds=10):
    """CPU % of a core, bytes the script's handler missed and bytes lost from the log while
    the soak's stream comes to a run of --script."""
    wd = prepare_workdir()
    dev = Device()
    chunks = list(soak_chunks(round(seconds * 1000)))
    sent = b"".join(chunks)
    script = os.path.join(wd, "stream.js")
    with open(script, "w") as f:
        if with_handler:
            f.write("var n = 0, sum = 0;\n"
                    "onPacket(function (p) {\n"
                    "    for (var i = 0; i < p.bytes.length; ++i) sum = (sum + p.bytes[i]) % 65536;\n"
                    "    n += p.bytes.length;\n"
                    f"    if (n >= {len(sent)}) {{ print(n, sum); exit(0); }}\n"
                    "});\n")
        else:
            f.write(f"wait({seconds * 1000 + 60000});\n")
    p = subprocess.Popen([BIN, "--workdir", wd, "--script", script, "--port", dev.link, "--baud",
                          "3000000", "--timerx", "0", "--hex", "--log", "SCRIPT"],
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    deadline = time.monotonic() + 10
    while not log_files(wd, "SCRIPT") and time.monotonic() < deadline:
        time.sleep(0.02)
    cpu0 = proc_cpu_seconds(p.pid)
    elapsed = feed_at_rate(dev, chunks, 0.001)
    time.sleep(0.5)
    cpu = proc_cpu_seconds(p.pid) - cpu0
    missed = None
    if with_handler:
        out, _ = p.communicate(timeout=30)
        fields = out.split()
        got = int(fields[0]) if len(fields) == 2 else 0
        missed = len(sent) - got
        if len(fields) != 2 or int(fields[1]) != sum(sent) % 65536:
            missed = -1 if missed == 0 else missed
    else:
        p.send_signal(signal.SIGTERM)
        p.communicate(timeout=30)
    content = strip_breaks(open(log_files(wd, "SCRIPT")[0], "rb").read())
    lost = bytes_lost(sent, content, True)
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return 100 * cpu / elapsed, missed, lost


def script_first_byte():
    """Seconds from starting a run of --script to the first byte its script sends."""
    wd = prepare_workdir()
    dev = Device()
    script = os.path.join(wd, "first.js")
    with open(script, "w") as f:
        f.write("send('x', '');\n")
    t0 = time.monotonic()
    p = subprocess.Popen([BIN, "--workdir", wd, "--script", script, "--port", dev.link, "--baud",
                          "115200"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    seconds = None
    while time.monotonic() - t0 < 10:
        if select.select([dev.master], [], [], 0.5)[0]:
            try:
                if os.read(dev.master, 64):
                    seconds = time.monotonic() - t0
                    break
            except (BlockingIOError, OSError):
                pass
    p.wait(timeout=20)
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return seconds


def bench_script():
    """A script's handler on the soak's stream beside a script that only waits, in one
    sitting and alternating; then the start of a run to its first byte."""
    runs = {False: [], True: []}
    for _ in range(RUNS):
        for with_handler in (False, True):
            runs[with_handler].append(script_stream_run(with_handler))
    for with_handler in (False, True):
        r = runs[with_handler]
        cpu = statistics.median(x[0] for x in r)
        lost = max(x[2] for x in r)
        what = "onPacket counting every byte" if with_handler else "a script that only waits"
        missed = ""
        if with_handler:
            m = [x[1] for x in r]
            missed = f", bytes the handler missed {max(m) if min(m) >= 0 else 'WRONG SUM'}"
        print(f"script, 300 KB/s in 1 ms chunks, HEX, log file on, {what}: CPU {cpu:.1f} % of a "
              f"core (runs {', '.join(f'{x[0]:.1f}' for x in r)}){missed}, bytes lost {lost}")
    starts = [script_first_byte() for _ in range(max(5, RUNS))]
    shown = [s for s in starts if s is not None]
    print(f"script, start of a run to its first byte sent: median "
          f"{statistics.median(shown) * 1000:.0f} ms (runs "
          f"{', '.join(f'{s * 1000:.0f}' for s in shown)}; no byte in {len(starts) - len(shown)})")


BENCHES = {
    "throughput": bench_throughput,
    "sustained": bench_sustained,
    "period": bench_period,
    "idle": bench_idle,
    "timing": bench_timing,
    "startup": bench_startup,
    "startupx": bench_startupx,
    "sendrate": bench_sendrate,
    "find": bench_find,
    "colours": bench_colours,
}
# Not in "all": "sendrate" already prints the file-send line, and the soak takes an hour.
BY_NAME_ONLY = {
    "filesend": bench_filesend,
    "plot": bench_plot,
    "script": bench_script,
    "soak": lambda: bench_soak(MINUTES),
}


def main():
    global BIN, RUNS, MINUTES
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("what", nargs="*", default=["all"])
    ap.add_argument("--bin", default=BIN)
    ap.add_argument("--runs", type=int, default=RUNS)
    ap.add_argument("--minutes", type=float, default=MINUTES, help="length of the soak run")
    a = ap.parse_args()
    BIN, RUNS, MINUTES = a.bin, a.runs, a.minutes
    names = list(BENCHES) if "all" in a.what else a.what
    for n in names:
        if n not in BENCHES and n not in BY_NAME_ONLY:
            ap.error(f"no bench named {n}")
    # The superuser passes checks every user meets (an exclusive tty, file modes): say
    # who ran, so that a figure taken as root is never mistaken for a user's.
    print(f"bench: run as {pwd.getpwuid(os.geteuid()).pw_name} (uid {os.geteuid()})"
          + (", the superuser: users are never root" if os.geteuid() == 0 else ""))
    for n in names:
        (BENCHES.get(n) or BY_NAME_ONLY[n])()
        sys.stdout.flush()


if __name__ == "__main__":
    main()
