#!/usr/bin/env python3
"""Checks of the harness's own verdicts: the loss counts and the peers' files. A wrong
"bytes lost 0" or a peer that drops bytes would make every figure beside it meaningless.

  python3 -m unittest bench/test_parvelo_bench.py
"""
import os
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import parvelo_bench as pb  # noqa: E402


def hex_lines(data, per_line):
    """The program's HEX log: "XX " a byte, one line a packet, each ending in CR LF."""
    text = pb.expected_hex(data)
    step = 3 * per_line
    return b"".join(text[i:i + step] + b"\r\n" for i in range(0, len(text), step))


class StreamCheck(unittest.TestCase):
    """The soak's streaming comparison, across log files and read blocks that split
    lines and bytes anywhere."""

    CHUNKS = 400  # of 300 bytes

    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.sent = b"".join(pb.soak_chunks(self.CHUNKS))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def check(self, got, files=2, block=4093):
        text = hex_lines(got, per_line=217)
        paths = []
        cut = len(text) // files  # anywhere, even inside a byte's two digits
        for k in range(files):
            path = os.path.join(self.dir, f"L_{k}.txt")
            with open(path, "wb") as f:
                f.write(text[k * cut:(k + 1) * cut] if k < files - 1 else text[k * cut:])
            paths.append(path)
        return pb.compare_streams(pb.soak_chunks(self.CHUNKS), pb.hex_log_bytes(paths, block=block))

    def test_verdicts(self):
        s = self.sent
        n = len(s)
        cases = [
            ("exact", s, (n, n, None)),
            ("a gap", s[:1000] + s[1300:], (n, n - 300, 1000)),
            ("one byte changed", s[:77] + bytes([s[77] ^ 0xFF]) + s[78:], (n, n, 77)),
            ("one byte more", s + b"\x41", (n, n + 1, n)),
            ("the tail missing", s[:-5], (n, n - 5, n - 5)),
            ("nothing", b"", (n, 0, 0)),
        ]
        for name, got, verdict in cases:
            for files, block in ((1, 1 << 20), (3, 4093), (2, 7)):
                with self.subTest(name, files=files, block=block):
                    self.assertEqual(self.check(got, files, block), verdict)


class LossCount(unittest.TestCase):
    """The per-run verdict of sustained and period."""

    def test_cases(self):
        data = bytes(range(256)) * 4
        text = b"line one\r\nline two\r\n\x00end"
        cases = [
            ("HEX exact", data, pb.expected_hex(data), True, 0),
            ("HEX 10 bytes short", data, pb.expected_hex(data[:-10]), True, 10),
            ("HEX a byte changed", data, pb.expected_hex(b"\x01" + data[1:]), True, -1),
            ("HEX garbage", data, b"ZZ " * len(data), True, -1),
            ("ASCII exact", text, b"line oneline two<NULL>end", False, 0),
            ("ASCII 3 short", text, b"line oneline two<NULL>", False, 3),
            ("ASCII changed", text, b"line onelinE two<NULL>end", False, -1),
        ]
        for name, sent, content, hex_mode, lost in cases:
            with self.subTest(name):
                self.assertEqual(pb.bytes_lost(sent, content, hex_mode), lost)


class Peers(unittest.TestCase):
    """Each peer's file must hold exactly what was written to its device, with the bytes
    a terminal would otherwise translate among them."""

    def test_every_byte_arrives(self):
        data = bytes(range(256)) * 64 + b"\r\n\r\x03\x04\x1a\x11\x13"
        for kind in pb.Peer.KINDS:
            if kind != "cat" and not shutil.which(kind):
                self.skipTest(f"{kind} is not installed")
            with self.subTest(kind):
                peer = pb.Peer(kind)
                try:
                    peer.dev.write_all(data)
                    end = time.monotonic() + 5
                    while len(peer.received()) < len(data) and time.monotonic() < end:
                        time.sleep(0.01)
                    self.assertEqual(peer.received(), data)
                    self.assertIsNone(peer.proc.poll(), "the peer must keep running")
                finally:
                    peer.close()


if __name__ == "__main__":
    unittest.main()
