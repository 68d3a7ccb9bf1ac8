#!/usr/bin/env python3
"""Benchmarks of the real parvelo program (offscreen) against a pseudo-terminal device.

Every figure is a median over --runs runs. Receive figures are compared with a plain
reader of the same kind of pseudo-terminal (`cat` into a file), the physical limit here.
Measurements use public interfaces only: /proc/PID/stat, /proc/PID/status and, for the
exact idle figure, /proc/PID/task/TID/schedstat.

  bench/parvelo_bench.py [--bin build/src/parvelo] [--runs 3] [all|throughput|sustained|idle|timing|startup|sendrate]
"""
import argparse
import ctypes
import glob
import os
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
    """The master side of a pseudo-terminal; the program opens a short link to the slave."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        os.set_blocking(self.master, False)
        self.slave_path = os.ttyname(self.slave)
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


class PlainReader:
    """`cat` reading the slave of its own pseudo-terminal into a file: the physical
    limit that the program's figures are compared with."""

    def __init__(self):
        self.dev = Device()
        out = tempfile.NamedTemporaryFile(delete=False)
        out.close()
        self.out = out.name
        self.proc = subprocess.Popen(
            ["sh", "-c", f"stty raw -echo < {self.dev.slave_path}; exec cat {self.dev.slave_path} > {self.out}"])
        time.sleep(0.3)

    def close(self):
        self.proc.kill()
        self.proc.wait()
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


def start_program(wd, dev, extra, bench=True):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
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
    p.send_signal(signal.SIGTERM)
    out, _ = p.communicate(timeout=30)
    stall = None
    for line in out.splitlines():
        if line.startswith("bench: max-stall-ms"):
            stall = int(line.split()[-1])
    return stall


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
def plain_reader_seconds(data):
    reader = PlainReader()
    t0 = time.monotonic()
    reader.dev.write_all(data)
    while os.path.getsize(reader.out) < len(data):
        time.sleep(0.002)
    elapsed = time.monotonic() - t0
    reader.close()
    return elapsed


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


def throughput_run(data, hex_mode):
    wd = prepare_workdir()
    dev = Device()
    extra = ["--timerx", "0", "--log", "BENCH"] + (["--hex"] if hex_mode else [])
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


def bench_throughput():
    size = 20 * 1000 * 1000
    rnd = random.Random(11)
    cases = [("text", make_text(size), False), ("binary (HEX mode)", rnd.randbytes(size), True)]
    for name, data, hex_mode in cases:
        plain = statistics.median(plain_reader_seconds(data) for _ in range(RUNS))
        runs = [throughput_run(data, hex_mode) for _ in range(RUNS)]
        secs = statistics.median(r[0] for r in runs)
        cpu_mb = statistics.median(r[1] for r in runs) / (size / 1e6)
        rss = max(r[2] for r in runs)
        exact = all(r[3] for r in runs)
        print(f"throughput {name}: {secs:.2f} s for 20 MB, plain reader {plain:.2f} s, "
              f"{secs / plain:.1f} times slower, CPU {cpu_mb:.3f} s/MB, peak RSS {rss:.0f} MB, "
              f"log content {'exact' if exact else 'WRONG'}")


# ---------------------------------------------------------------- 2. sustained rate
def sustained_source(rate, hex_mode, seconds, step):
    per_step = int(rate * step)
    steps = int(seconds / step)
    rnd = random.Random(rate)
    source = make_text(per_step * steps) if not hex_mode else rnd.randbytes(per_step * steps)
    return [source[k * per_step:(k + 1) * per_step] for k in range(steps)]


def feed_at_rate(dev, chunks, step):
    """Writes one chunk every `step` seconds on a fixed schedule; returns the seconds taken."""
    t0 = time.monotonic()
    for k, chunk in enumerate(chunks):
        dev.write_all(chunk)
        delay = t0 + (k + 1) * step - time.monotonic()
        if delay > 0:
            time.sleep(delay)
    return time.monotonic() - t0


def sustained_run(rate, hex_mode, seconds=10, step=0.01):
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
    sent = b"".join(chunks)
    expected = expected_hex(sent) if hex_mode else expected_ascii(sent)
    content = strip_breaks(open(logf, "rb").read())
    lost = max(0, len(expected) - len(content)) if content != expected else 0
    if content != expected and lost == 0:
        lost = -1  # same length but different: reordered or corrupted
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return 100 * cpu / elapsed, wakes / elapsed, lost, stall


def plain_sustained_run(rate, seconds=10, step=0.01):
    reader = PlainReader()
    chunks = sustained_source(rate, False, seconds, step)
    pid = reader.proc.pid
    cpu0, wake0 = proc_cpu_seconds(pid), proc_wakeups(pid)
    elapsed = feed_at_rate(reader.dev, chunks, step)
    time.sleep(0.5)
    cpu = proc_cpu_seconds(pid) - cpu0
    wakes = proc_wakeups(pid) - wake0
    reader.close()
    return 100 * cpu / elapsed, wakes / elapsed


def bench_sustained():
    for rate in (11500, 92000, 300000):
        plain = [plain_sustained_run(rate) for _ in range(RUNS)]
        print(f"sustained {rate / 1000:.1f} KB/s plain reader: "
              f"CPU {statistics.median(r[0] for r in plain):.1f} %, "
              f"{statistics.median(r[1] for r in plain):.0f} wake-ups/s")
        for hex_mode in (False, True):
            runs = [sustained_run(rate, hex_mode) for _ in range(RUNS)]
            cpu = statistics.median(r[0] for r in runs)
            wk = statistics.median(r[1] for r in runs)
            lost = max((r[2] for r in runs), key=abs)
            stall = max(r[3] or 0 for r in runs)
            mode = "HEX" if hex_mode else "ASCII"
            print(f"sustained {rate / 1000:.1f} KB/s {mode}: CPU {cpu:.1f} %, {wk:.0f} wake-ups/s, "
                  f"bytes lost {lost}, worst event-loop stall {stall} ms")


# ---------------------------------------------------------------- 3. idle
def idle_run(seconds=20):
    """The program with its port open and the plain reader on its own pty, side by side
    over the same quiet seconds."""
    wd = prepare_workdir()
    dev = Device()
    reader = PlainReader()
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    p = subprocess.Popen([BIN, "--workdir", wd, "--port", dev.link, "--connect"], env=env,
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(2)
    pids = (p.pid, reader.proc.pid)

    def sample():
        return [(proc_cpu_seconds(q), proc_cpu_exact_seconds(q), proc_wakeups(q)) for q in pids]

    before = sample()
    time.sleep(seconds)
    after = sample()
    p.send_signal(signal.SIGTERM)
    p.wait(timeout=20)
    reader.close()
    dev.close()
    shutil.rmtree(wd, ignore_errors=True)
    return [tuple(100 * (a - b) / seconds for a, b in zip(af[:2], bf[:2])) + ((af[2] - bf[2]) / seconds,)
            for af, bf in zip(after, before)]


def bench_idle():
    runs = [idle_run() for _ in range(RUNS)]
    for index, name in ((0, "idle, port open"), (1, "idle, plain reader")):
        figures = [r[index] for r in runs]
        print(f"{name}: CPU {statistics.median(f[0] for f in figures):.2f} % "
              f"(exact {statistics.median(f[1] for f in figures):.3f} %), "
              f"{statistics.median(f[2] for f in figures):.2f} wake-ups/s")


# ---------------------------------------------------------------- 4. packet timing
def burst_delays(dev, watcher, bursts, timeout_ms):
    """For each burst: the time from writing its last byte until the file grew."""
    delays = []
    for i in range(bursts):
        size = watcher.size()
        dev.write_all(b"burst %04d\r\n" % i)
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


def plain_timing_run(bursts=40):
    reader = PlainReader()
    watcher = GrowthWatcher(reader.out)
    delays = burst_delays(reader.dev, watcher, bursts, 0)
    watcher.close()
    reader.close()
    return delays


def median_and_p99(delays):
    delays = sorted(delays)
    return statistics.median(delays), delays[min(len(delays) - 1, int(0.99 * len(delays)))]


def bench_timing():
    plain = []
    for _ in range(RUNS):
        plain += plain_timing_run()
    med, p99 = median_and_p99(plain)
    print(f"packet timing, plain reader: last byte to file median {med:.2f} ms, p99 {p99:.2f} ms")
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


# ---------------------------------------------------------------- 6. send rate
def bench_sendrate():
    tool = os.path.join(os.path.dirname(BIN), "..", "bench_sendrate")
    out = subprocess.run([tool, str(RUNS)], capture_output=True, text=True, check=True).stdout
    print(out.strip())


BENCHES = {
    "throughput": bench_throughput,
    "sustained": bench_sustained,
    "idle": bench_idle,
    "timing": bench_timing,
    "startup": bench_startup,
    "sendrate": bench_sendrate,
}


def main():
    global BIN, RUNS
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("what", nargs="*", default=["all"])
    ap.add_argument("--bin", default=BIN)
    ap.add_argument("--runs", type=int, default=RUNS)
    a = ap.parse_args()
    BIN, RUNS = a.bin, a.runs
    names = list(BENCHES) if "all" in a.what else a.what
    for n in names:
        BENCHES[n]()
        sys.stdout.flush()


if __name__ == "__main__":
    main()
