#!/usr/bin/env python3
"""Turn the page benchmark's folder into a page of S series a graph (default 100): each graph's
four series repeated, their markers and colours in turn, for the memory and state-change
figures of bench/page.sh.

Usage: many_series.py DIR [S]   (DIR written by ../shared/bench/gen_page.py N DIR; changed in place)
"""
import os
import sys


def main(argv):
    if len(argv) not in (2, 3):
        sys.stderr.write(__doc__)
        return 2
    d, s = argv[1], int(argv[2]) if len(argv) == 3 and argv[2].isdigit() else 100
    if len(argv) == 3 and not argv[2].isdigit() or s < 1:
        sys.stderr.write("many_series.py: S is a count of series, at least 1\n")
        return 2
    if not all(os.path.isfile(os.path.join(d, f"{k}_{g}.{e}")) for g in "ABCDEF"
               for k, e in (("fmt", "dat"), ("plova", "txt"))):
        sys.stderr.write(f"many_series.py: {d} holds no benchmark page (make it with gen_page.py N {d})\n")
        return 2
    for g in "ABCDEF":
        fmt = os.path.join(d, f"fmt_{g}.dat")
        with open(fmt, encoding="utf-8", newline="") as f:
            lines = f.read().split("\r\n")
        head = lines.index("マーカー, サイズ, PCL, LTP, IPL, RPS, 凡例 X, ラベル") + 1
        rows = [x for x in lines[head:] if x][:4]
        series = [rows[k % 4].rsplit(",", 1)[0] + f', "系列 {k + 1}"' for k in range(s)]
        with open(fmt, "w", encoding="utf-8", newline="") as f:
            f.write("\r\n".join(lines[:head] + series) + "\r\n")
        num = os.path.join(d, f"plova_{g}.txt")
        with open(num, encoding="utf-8", newline="") as f:
            text = f.read().replace("\r\n", "\n").split("\n")
        blocks, i = [], 0
        while i < len(text) and text[i].strip():
            n = int(text[i])
            blocks.append(text[i:i + n + 1])
            i += n + 1
        with open(num, "w", encoding="utf-8", newline="") as f:
            f.write("\r\n".join(line for k in range(s) for line in blocks[k % len(blocks)]) + "\r\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
