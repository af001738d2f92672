#!/usr/bin/env python3
"""Writes the project-file fixtures of the reader tests, line by line from the file layouts
(independently of the program's own writer). Run from anywhere; the files land beside this
script. Every value follows a small formula that project_file_test.cpp repeats.

  telvik.lx4        VERSION-1.5.7 layout, 829 lines
  mardun.lx3        VERSION-1.1.21 layout, 813 lines
  oldest_short.lx   no version line, 607 lines (<= 693: no compare counters, 16 marker comments)
  oldest_long.lx    no version line, 780 lines (> 693: compare counters, 32 marker comments)
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

# 1252 bytes used in the comments: e acute, o acute, euro sign, S caron, ae, sharp s.
E_ACUTE, O_ACUTE, EURO, S_CARON, AE, SHARP_S = b"\xe9", b"\xf3", b"\x80", b"\x8a", b"\xe6", b"\xdf"


def nums(values):
    return b"".join(b" %d " % v for v in values)


def cell(r, c):
    # Rung 0 holds I1 - Q1; rung 249 ends in M16; every other cell is empty (128).
    if r == 0:
        return [73, 210, 133, 99, 211, 133, 128, 128, 133, 148, 81, 210][c]
    if r == 249 and c == 11:
        return 225
    return 128


def ladder_rows():
    return [[cell(r, c) for c in range(12)] for r in range(250)]


def ts(k, c): return (k * 7 + c) % 256
def timer(k, c): return (k * 11 + c * 3) % 256
def timer_mode(k, modes): return k % modes
def counter(k, c): return (k * 16 + c + 1) % 256
def analog(k, c): return (k * 6 + c + 2) % 256
def compare(k, c): return (k * 7 + c + 3) % 256
def hour(k, c): return (k * 6 + c + 4) % 256
def softtext(k, c): return 65 + (k + c) % 26
def scaling(k, c): return (k * 13 + c + 5) % 256


def comment(kind, n):
    return kind + b"%d" % n


def special_comments():
    """Comments with commas, double quotes, leading spaces and 1252 letters."""
    return {
        b"I1": b'  Start, "green" button',
        b"I2": b"Caf" + E_ACUTE + b" " + O_ACUTE + b" " + EURO + b" " + S_CARON + b" " + AE + SHARP_S,
        b"I3": b"",
    }


def element_comments(kind, count):
    special = special_comments()
    out = []
    for n in range(1, count + 1):
        key = kind + b"%d" % n
        out.append(special.get(key, comment(kind, n)))
    return out


def rung_comments():
    out = [b""] * 250
    out[0] = b"First line\xffSecond line"
    out[249] = b"Last rung"
    return out


def project_strings():
    return [b"Conveyor", b"A. Author", b"3", b"Approver", b"2024-05-07", b"shown", b"six", b"seven", b"eight"]


def inputs_outputs():
    lines = []
    for kind in (b"I", b"J", b"K", b"L"):
        lines += element_comments(kind, 8)
    for kind in (b"Q", b"U", b"V", b"W"):
        lines += element_comments(kind, 4)
    return lines


def write(name, lines, expect):
    assert len(lines) == expect, (name, len(lines))
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in lines))


def telvik():
    lines = [b"VERSION-1.5.7 : 1.6.16", nums([3, 1, 0, 1]), b"fixture.lx4", b"/projects/fixture.lx4"]
    lines += [nums(row) for row in ladder_rows()]
    lines += [nums([ts(k, c) for c in range(7)]) for k in range(16)]
    lines += [nums([timer_mode(k, 14) if c == 2 else timer(k, c) for c in range(11)]) for k in range(16)]
    lines += [nums([counter(k, c) for c in range(16)]) for k in range(16)]
    lines += [nums([analog(k, c) for c in range(6)]) for k in range(12)]
    lines += [nums([compare(k, c) for c in range(7)]) for k in range(16)]
    lines += [nums([hour(k, c) for c in range(6)]) for k in range(4)]
    lines += [nums([softtext(k, c) for c in range(36)]) for k in range(16)]
    lines += [nums([scaling(k, c) for c in range(13)]) for k in range(8)]
    lines += inputs_outputs()
    for kind, count in ((b"M", 64), (b"T", 16), (b"C", 16), (b"A", 12), (b"P", 16), (b"H", 4),
                        (b"S", 16), (b"Z", 4), (b"X", 16)):
        lines += element_comments(kind, count)
    lines += rung_comments()
    lines += project_strings()
    write("telvik.lx4", lines, 829)


def mardun():
    lines = [b"VERSION-1.1.21 : 1.0.9", nums([2, 0, 1, 0]), b"fixture.lx3", b"/projects/fixture.lx3"]
    lines += [nums(row) for row in ladder_rows()]
    lines += [nums([ts(k, c) for c in range(7)]) for k in range(16)]
    lines += [nums([timer_mode(k, 13) if c == 2 else timer(k, c) for c in range(11)]) for k in range(16)]
    lines += [nums([counter(k, c) for c in range(6)]) for k in range(16)]
    lines += [nums([analog(k, c) for c in range(5)]) for k in range(12)]
    lines += [nums([compare(k, c) for c in range(7)]) for k in range(16)]
    lines += [nums([softtext(k, c) for c in range(36)]) for k in range(16)]
    lines += inputs_outputs()
    for kind, count in ((b"M", 64), (b"T", 16), (b"C", 16), (b"A", 12), (b"P", 16),
                        (b"S", 16), (b"Z", 4), (b"X", 16)):
        lines += element_comments(kind, count)
    lines += rung_comments()
    lines += project_strings()
    write("mardun.lx3", lines, 813)


def oldest(long_file):
    lines = [nums([1, 0, 0, 1]), b"old.lx2", b"C:\\old\\old.lx2"]
    rows = ladder_rows()
    if long_file:
        lines += [nums(row) for row in rows]
    else:
        # Two rungs a line, comma-separated: the numbers are a stream and line breaks do not matter.
        for r in range(0, 250, 2):
            lines.append(b",".join(b"%d" % v for v in rows[r] + rows[r + 1]))
    lines += [nums([ts(k, c) for c in range(7)]) for k in range(16)]
    lines += [nums([timer_mode(k, 13) if c == 2 else timer(k, c) for c in range(11)]) for k in range(16)]
    # Counter: flags and four preset digits.
    lines += [nums([counter(k, 0)] + [(k + d) % 10 for d in range(4)]) for k in range(16)]
    lines += [nums([analog(k, c) for c in range(5)]) for k in range(12)]
    if long_file:
        # Compare counter: flags (bit 3 may be set), four digits, operands, operator (0..5).
        lines += [nums([(k % 2) * 8, (k + 1) % 10, (k + 2) % 10, (k + 3) % 10, (k + 4) % 10,
                        (k * 17) % 256, k % 6]) for k in range(16)]
    lines += [nums([softtext(k, c) for c in range(36)]) for k in range(16)]
    lines += inputs_outputs()
    lines += element_comments(b"M", 32 if long_file else 16)
    for kind, count in ((b"T", 16), (b"C", 16), (b"A", 12)):
        lines += element_comments(kind, count)
    if long_file:
        lines += element_comments(b"P", 16)
    for kind, count in ((b"S", 16), (b"Z", 4), (b"X", 16)):
        lines += element_comments(kind, count)
    lines += rung_comments()
    lines += project_strings()
    write("oldest_long.lx" if long_file else "oldest_short.lx", lines, 780 if long_file else 607)


if __name__ == "__main__":
    telvik()
    mardun()
    oldest(False)
    oldest(True)
