#!/usr/bin/env python3
"""Writes the seed corpora under fuzz/corpus/. The targets read their input through
libFuzzer's FuzzedDataProvider: numbers and flags from the end of the input, byte strings
from the front. Seed builds inputs in that layout, so each seed names a case in the terms
of the target (a store file with one field damaged, a tail with a checksum template, ...).
Run it after changing what a target reads; the seeds stay a few bytes each."""
import os
import struct

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


class Seed:
    def __init__(self):
        self.front = b""
        self.back = b""  # in the order the target takes the numbers

    def integer(self, value, low, high):
        span = high - low
        n = 0
        while n < 8 and (span >> (8 * n)) > 0:
            n += 1
        self.back += (value - low).to_bytes(n, "big") if n else b""
        return self

    def flag(self, on):
        return self.integer(1 if on else 0, 0, 255)

    def string(self, text):
        # A backslash is doubled; a backslash and another byte end the string.
        self.front += text.replace(b"\\", b"\\\\") + b"\\;"
        return self

    def rest(self, data):
        self.front += data
        return self

    def bytes(self):
        return self.front + self.back[::-1]


def write(target, name, seed):
    path = os.path.join(ROOT, target)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(seed.bytes() if isinstance(seed, Seed) else seed)


def i32(value):
    return struct.pack("<i", value)


def store_raw(seed, data):
    return seed.flag(True).rest(data)


def store_edits(seed, size, edits, cut=None):
    """A valid store file of size bytes with the (offset, bytes) edits, cut at cut."""
    seed.flag(False).flag(cut is not None).integer(cut or 0, 0, size)
    for offset, data in edits:
        seed.integer(offset, 0, size - 1).string(data)
    return seed


MACRO_LIST = 102580
MACRO_FILE = 100 * MACRO_LIST
write("fuzz_macrostore", "empty", store_raw(Seed().integer(1, 1, 100), b""))
write("fuzz_macrostore", "short", store_raw(Seed().integer(3, 1, 100), b"\x05List1"))
write("fuzz_macrostore", "marker37", store_edits(
    Seed().integer(37, 1, 100), MACRO_FILE, [(36 * MACRO_LIST + 102500, i32(12344))]))
write("fuzz_macrostore", "no-tail-name-too-long", store_edits(
    Seed().integer(5, 1, 100), MACRO_FILE,
    [(4 * MACRO_LIST + 102296, b"\x00"), (4 * MACRO_LIST, b"\xff"), (4 * MACRO_LIST + 152, b"\xfe")]))
write("fuzz_macrostore", "cut-after-50", store_edits(
    Seed().integer(1, 1, 100), MACRO_FILE, [], cut=50 * MACRO_LIST))

CMD_LIST = 27536
CMD_FILE = 100 * CMD_LIST + 288
CONFIG = 100 * CMD_LIST
def cmdlist(first=1, last=100):
    return Seed().integer(first, -2, 102).integer(last, -2, 102)
write("fuzz_cmdliststore", "empty", store_raw(cmdlist(), b""))
write("fuzz_cmdliststore", "marker37", store_edits(
    cmdlist(0, 101), CMD_FILE, [(36 * CMD_LIST + 27264, i32(12344))]))
write("fuzz_cmdliststore", "range-damaged", store_edits(
    cmdlist(50, 20), CMD_FILE, [(CONFIG + 4, i32(-7)), (CONFIG + 8, i32(500)), (CONFIG, b"\x00\x00")]))
write("fuzz_cmdliststore", "two-current-long-texts", store_edits(
    cmdlist(), CMD_FILE,
    [(2 * CMD_LIST + 27524, b"\x01"), (6 * CMD_LIST + 27524, b"\x01"), (CMD_LIST + 256 + 1, b"\xff"),
     (CMD_LIST + 256 + 257, b"\xff"), (CMD_LIST + 27528, i32(1))]))
write("fuzz_cmdliststore", "cut", store_edits(cmdlist(), CMD_FILE, [], cut=CONFIG + 10))

SETTINGS = 5172
write("fuzz_mainsettings", "empty", store_raw(Seed(), b""))
write("fuzz_mainsettings", "short", store_raw(Seed(), b"\x0a\x00\x00\x00\x07ttyUSB0"))
write("fuzz_mainsettings", "whole", store_edits(Seed(), SETTINGS, []))
write("fuzz_mainsettings", "out-of-range", store_edits(Seed(), SETTINGS, [
    (808, i32(500)), (28, i32(-5)), (298, b"\x09"), (12, b"\xc8"), (814, b"\xff"), (5171, b"\xff")]))

HISTORY = 500 * 256
write("fuzz_cmdhistory", "new-command", store_raw(Seed().string(b"ATI"), b"\x02AT"))
write("fuzz_cmdhistory", "repeated", store_edits(Seed().string(b"AT"), HISTORY,
    [(0, b"\x02AT"), (256, b"\x03ATI"), (499 * 256, b"\x02AT")]))
write("fuzz_cmdhistory", "long-and-junk", store_edits(Seed().string(b"x" * 255), HISTORY,
    [(512, b"\xff"), (10, b"junk")], cut=1000))

write("fuzz_commandfile", "lines", b"\x00AT\r\nATI\n\nA\rB\r\nlast")
write("fuzz_commandfile", "long-line", b"\x00before\n" + b"s" * 300 + b"\r\nafter")
write("fuzz_commandfile", "many-lines", b"\x3f" + b"1\n2\r\n" * 40)
write("fuzz_commandfile", "binary", b"\x01\x00\xff\x1a\r\x01\n\x7f")

def send(hex_mode, console, command, tail_parts):
    s = Seed().flag(hex_mode).string(console).flag(command is None)
    if command is not None:
        s.string(command)
    for part in tail_parts:
        if isinstance(part, int):
            s.flag(True).integer(part, 0, 26)
        else:
            s.flag(False).string(part)
    return s
write("fuzz_sendencoding", "ascii-escapes", send(False, b"AT", None, [b"$0D$0", 4]))
write("fuzz_sendencoding", "hex-modbus", send(True, b"01 03 00 00 00 0A", None, [b" ", 12]))
write("fuzz_sendencoding", "crc32-after-dollar", send(False, b"abc", b"cmd", [b"$", 21, b"$0A"]))
write("fuzz_sendencoding", "cut-pair", send(True, b"0", b"1", [b"F", 26]))

def rx(hex_mode, with_time, with_count, ms, packet):
    return (Seed().flag(hex_mode).flag(with_time).flag(with_count)
            .integer(ms, 0, 24 * 3600 * 1000 - 1).rest(packet))
write("fuzz_rxlogformat", "ascii", rx(False, True, True, 45296789, b"OK\r\n\x00x"))
write("fuzz_rxlogformat", "line-feeds", rx(False, False, False, 0, b"\n\n"))
write("fuzz_rxlogformat", "hex", rx(True, True, False, 1, b"\x00\xff\r\n"))

def packets(time_rx, steps):
    s = Seed().integer(time_rx, -1, 100000).integer(1000, -(2 ** 31), 2 ** 31 - 1)
    for delta, op, arg in steps:
        s.integer(delta, -2000, 200000).integer(op, 0, 3)
        if op == 0:
            if isinstance(arg, bytes):
                s.flag(True).string(arg)
            else:
                s.flag(False).integer(arg, 1, 2 * 65536)
        elif op == 3:
            s.integer(arg, -1, 100000)
    return s
write("fuzz_packetassembler", "quiet-splits", packets(100, [
    (0, 0, b"abc"), (50, 0, b"def"), (200, 1, None), (0, 0, b"g"), (0, 2, None)]))
write("fuzz_packetassembler", "over-60000", packets(100, [(0, 0, 59999), (1, 0, 10), (0, 0, 70000)]))
write("fuzz_packetassembler", "clock-back", packets(20, [
    (0, 0, b"ab"), (-1500, 1, None), (-10, 0, b"c"), (30, 1, None)]))
write("fuzz_packetassembler", "negative-timerx", packets(-1, [(0, 0, b"ab"), (0, 0, b"c"), (5, 3, 10)]))

IAC, DONT, DO, WONT, WILL, SB, SE, NOP, GA = 255, 254, 253, 252, 251, 250, 240, 241, 249
COMPORT = 44
def sb(*body):
    """A subnegotiation with its bytes escaped, as a server sends it."""
    raw = bytes(body)
    return bytes([IAC, SB]) + raw.replace(b"\xff", b"\xff\xff") + bytes([IAC, SE])
def answer(code, value):
    return sb(COMPORT, code, *value)
def telnet(start, built, pieces, repeat):
    s = Seed().flag(start).flag(built).integer(len(pieces), 0, 16)
    for n in pieces:
        s.integer(n, 0, 64)
    return s.integer(repeat[0], WILL, DONT).integer(repeat[1], 0, 255)
# The server's side of a session: agreement to what start() asks, the settings it took,
# the line states it reports, data among them.
AGREED = bytes([IAC, DO, 0, IAC, WILL, 0, IAC, DO, 3, IAC, WILL, 3, IAC, DO, COMPORT])
SETTINGS = (answer(101, (115200).to_bytes(4, "big")) + answer(102, [8]) + answer(103, [1])
            + answer(104, [1]) + answer(105, [1]))
write("fuzz_telnetcomport", "session", telnet(True, False, [1, 2, 3, 7], (DO, COMPORT)).rest(
    AGREED + SETTINGS + b"OK\r\n" + answer(105, [8]) + answer(105, [11]) + b"\x00AT\r"))
write("fuzz_telnetcomport", "iac-in-data", telnet(True, False, [1, 2], (WILL, 0)).rest(
    b"\x01" + b"\xff\xff" * 3 + b"x\xff\xff\xff\xff\x00"))
write("fuzz_telnetcomport", "baud-with-ff-split",
      telnet(True, False, [5, 1, 6], (DONT, COMPORT)).rest(
          answer(101, b"\x00\xff\x00\xff") + answer(101, (2 ** 32 - 1).to_bytes(4, "big")) + b"z"))
write("fuzz_telnetcomport", "modem-and-line-state",
      telnet(True, False, [4, 0, 3], (WONT, 0)).rest(
          AGREED + answer(107, [0xb0]) + b"ab" + answer(107, [0x31]) + answer(106, [0x60]) + b"cd"))
write("fuzz_telnetcomport", "refusals", telnet(False, False, [3], (DO, 1)).rest(
    bytes([IAC, DO, 1, IAC, WILL, 1, IAC, DO, 24, IAC, WILL, COMPORT, IAC, DO, COMPORT,
           IAC, DONT, COMPORT, IAC, DONT, COMPORT, IAC, WONT, 0, IAC, DONT, 3])))
write("fuzz_telnetcomport", "endless-subnegotiation",
      telnet(True, False, [64, 64, 1], (WILL, 3)).rest(
          bytes([IAC, SB, COMPORT, 107]) + b"x" * 150 + b"\xff\xff" * 20 + bytes([IAC, SE])
          + b"after"))
write("fuzz_telnetcomport", "command-in-subnegotiation",
      telnet(True, False, [2], (DO, COMPORT)).rest(
          bytes([IAC, SB, COMPORT, 102, IAC, DO, COMPORT, ord("k"), IAC, SB, COMPORT, 101, 0,
                 IAC, SB, COMPORT, 102, 7, IAC, SE])))
write("fuzz_telnetcomport", "bare-commands-and-cut-end",
      telnet(False, False, [1], (WONT, 1)).rest(
          bytes([ord("a"), IAC, NOP, ord("b"), IAC, GA, IAC, SE, IAC, 242, ord("c"),
                 IAC, SB, COMPORT])))

def built(seed, parts):
    """Parts of a built stream: ("data", b), ("baud", n), ("setting", which, value),
    ("command", verb, option), ("broken", code, value), ("foreign", option, body),
    ("bare", command)."""
    kinds = {"data": 0, "baud": 1, "setting": 1, "command": 2, "broken": 3, "foreign": 4,
             "bare": 5}
    for part in parts:
        tag = part[0]
        seed.integer(kinds[tag], 0, 5)
        if tag == "setting":
            seed.integer(part[1], 0, 6).integer(part[2], 0, 255)
        elif tag == "data":
            seed.string(part[1])
        elif tag == "baud":
            seed.integer(0, 0, 6).integer(part[1], 0, 2 ** 32 - 1)
        elif tag == "command":
            seed.integer(part[1], WILL, DONT).integer(part[2], 0, 255)
        elif tag in ("broken", "foreign"):
            seed.integer(part[1], 0, 255).string(part[2])
        else:
            seed.integer(part[1], SE, SB - 1)
    return seed
write("fuzz_telnetcomport", "built-settings", built(telnet(True, True, [3, 1], (DO, COMPORT)), [
    ("command", DO, COMPORT), ("baud", 0xff00ff), ("setting", 1, 7), ("setting", 2, 3),
    ("setting", 3, 3), ("setting", 4, 12), ("setting", 6, 0xf0), ("data", b"\xff\x00\xffok")]))
write("fuzz_telnetcomport", "built-broken", built(telnet(True, True, [2, 9], (WILL, COMPORT)), [
    ("broken", 101, b"\x00\x01\xff"), ("data", b"a"), ("broken", 107, b"y" * 90),
    ("foreign", 24, b"\x00VT100"), ("bare", NOP), ("broken", 1, b"\x00\x00\x25\x80"),
    ("setting", 5, 0x60), ("bare", SE), ("data", b"\xff")]))
write("fuzz_telnetcomport", "built-negotiation", built(telnet(False, True, [1], (DONT, 0)), [
    ("command", WILL, 0), ("command", WONT, 0), ("command", DONT, COMPORT), ("data", b"x\xff"),
    ("command", DO, 24), ("command", DO, COMPORT), ("baud", 9600), ("command", DONT, COMPORT)]))
