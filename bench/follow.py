#!/usr/bin/env python3
"""Live pages, measured: the delay from a file's last write to the new picture (the canvas window
of `plova view`, and `plova render --watch` to PNG), for the example page and the large page of
6 x 4 x N points, and the CPU the watching process uses while a writer appends a line every
millisecond for 10 s.

Usage: bench/follow.py [--runs 5] [--n 32767] [--bench-dir ../shared/bench]
Needs the build (build/plova, build/bench/follow_delay).
"""
import argparse
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.environ.get("PLOVA_BUILD_DIR", os.path.join(top, "build"))
plova = os.path.join(build, "plova")
follow_delay = os.path.join(build, "bench", "follow_delay")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def example_page(work):
    d = os.path.join(work, "example")
    shutil.copytree(os.path.join(top, "examples"), d)
    slots = [f"{d}/{g}_format.dat,{d}/{g}_numeric.dat,{d}/{g}_comment.txt" for g in "abcdef"]
    return slots, f"{d}/a_numeric.dat"


def large_page(work, n, bench_dir):
    d = os.path.join(work, f"N{n}")
    subprocess.run([sys.executable, os.path.join(bench_dir, "gen_page.py"), str(n), d],
                   check=True, stdout=subprocess.DEVNULL)
    slots = [f"{d}/fmt_{g}.dat,{d}/plova_{g}.txt,{d}/cmt_{g}.txt" for g in "ABCDEF"]
    return slots, f"{d}/plova_A.txt"


def slot_args(slots):
    args = []
    for letter, s in zip("ABCDEF", slots):
        args += ["--slot", f"{letter}={s}"]
    return args


def render_lines(err_path):
    with open(err_path, encoding="utf-8", errors="replace") as f:
        return [l for l in f if " status " in l]


def wait_lines(err_path, n, timeout=120):
    end = time.time() + timeout
    while time.time() < end:
        lines = render_lines(err_path)
        if len(lines) >= n:
            return lines
        time.sleep(0.005)
    raise SystemExit(f"no render line {n} in {err_path}")


def watch_delays(slots, file, runs, work):
    """`plova render --watch -o page.png`: the time of the render's line minus the write's."""
    err = os.path.join(work, "watch.err")
    with open(file, "rb") as f:
        data = f.read()
    with open(err, "w") as e:
        p = subprocess.Popen([plova, "render", "--watch", *slot_args(slots), "-o",
                              os.path.join(work, "page.png")], stderr=e)
    try:
        wait_lines(err, 1)
        delays = []
        for r in range(runs):
            time.sleep(0.5)
            with open(file, "wb") as f:
                f.write(data)
            written = datetime.datetime.now(datetime.timezone.utc)
            line = wait_lines(err, r + 2)[-1]
            stamp = line.split()[1]
            done = datetime.datetime.fromisoformat(stamp.replace("Z", "+00:00"))
            delays.append((done - written).total_seconds() * 1000)
    finally:
        p.terminate()
        p.wait()
    delays.sort()
    return f"median {delays[len(delays) // 2]:.0f} ms, min {delays[0]:.0f}, max {delays[-1]:.0f}"


def appending_cpu(cmd, file, work, seconds=10.0):
    """CPU seconds the process takes while a writer appends a line every millisecond."""
    err = open(os.path.join(work, "cpu.err"), "w")
    p = subprocess.Popen(cmd, stderr=err)
    try:
        time.sleep(3)  # the first drawing
        before = cpu_seconds(p.pid)
        lines = 0
        start = time.monotonic()
        with open(file, "a") as f:
            while time.monotonic() - start < seconds:
                f.write("\r\n")  # an empty line: the file stays a valid one
                f.flush()
                lines += 1
                next_at = start + lines * 0.001
                time.sleep(max(0.0, next_at - time.monotonic()))
        used = cpu_seconds(p.pid) - before
        time.sleep(2)  # the one drawing after the writer stopped
        after = cpu_seconds(p.pid) - before
    finally:
        p.terminate()
        p.wait()
        err.close()
    return f"{used:.2f} s CPU in {seconds:.0f} s ({lines} lines), {after:.2f} s with the drawing after"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--n", type=int, default=32767)
    ap.add_argument("--bench-dir", default=os.environ.get(
        "PLOVA_SHARED_BENCH", os.path.join(top, "..", "shared", "bench")))
    a = ap.parse_args()
    os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
    work = tempfile.mkdtemp()
    try:
        pages = {"example page": example_page(work),
                 f"6 x 4 x {a.n} points": large_page(work, a.n, a.bench_dir)}
        print("| page | canvas window (plova view) | render --watch -o page.png |")
        print("|---|---|---|")
        for name, (slots, file) in pages.items():
            view = subprocess.run([follow_delay, str(a.runs), file, *slots], check=True,
                                  capture_output=True, text=True).stdout.strip()
            print(f"| {name} | {view} | {watch_delays(slots, file, a.runs, work)} |")
        slots, file = pages["example page"]
        print()
        print("CPU while a line is appended every millisecond for 10 s (example page):")
        print("- plova view:", appending_cpu([plova, "view", *slot_args(slots)], file, work))
        print("- plova render --watch:", appending_cpu(
            [plova, "render", "--watch", *slot_args(slots), "-o",
             os.path.join(work, "page.png")], file, work))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
