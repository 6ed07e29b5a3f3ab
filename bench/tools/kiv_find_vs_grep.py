#!/usr/bin/env python3
"""Measures `kiv find` against `grep -F -m1 -b` on one large file, both run alternately in the
same session on a file already in the page cache, and prints the best wall time of each (the
machine is shared and noisy: the best run is the one least disturbed), the throughput and the
ratio (grep's time over ours: above 1 we are faster).

usage: kiv_find_vs_grep.py [--size-mib N] [--repetitions N] KIV_PROGRAM
"""
import argparse
import os
import random
import subprocess
import tempfile
import time

WORDS = ("mesh node element solver boundary interface tolerance sweep plane vertex face edge "
         "cluster window matrix vector scale rotate reflect channel level scope trace timer").split()


def make_text_block(size, seed):
    rng = random.Random(seed)
    words = []
    length = 0
    while length < size:
        word = rng.choice(WORDS) + ("\n" if rng.random() < 0.1 else " ")
        words.append(word)
        length += len(word)
    return "".join(words).encode()[:size]


def write_file(path, size, pattern):
    block = make_text_block(1 << 20, 7)
    with open(path, "wb") as out:
        written = 0
        while written + len(block) <= size:
            out.write(block)
            written += len(block)
        # The one occurrence stands at the very end: both tools read the whole file.
        out.write(pattern + b"\n")


def timed(command):
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.PIPE, check=False)
    elapsed = time.perf_counter() - start
    if result.returncode != 0:
        raise SystemExit(f"{command[0]} failed with status {result.returncode}")
    return elapsed, result.stdout.decode().strip()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size-mib", type=int, default=512)
    parser.add_argument("--repetitions", type=int, default=15)
    parser.add_argument("kiv")
    args = parser.parse_args()

    cases = [("needle of 23 bytes", b"the needle in the stack"), ("needle of 6 bytes", b"zygote")]
    with tempfile.TemporaryDirectory() as directory:
        path = os.path.join(directory, "haystack.txt")
        size = args.size_mib << 20
        print(f"file of {args.size_mib} MiB, best of {args.repetitions} runs each, page cache warm")
        for name, pattern in cases:
            write_file(path, size, pattern)
            kiv = [args.kiv, "find", pattern.decode(), path]
            grep = ["grep", "-F", "-m1", "-b", pattern.decode(), path]
            timed(kiv)
            timed(grep)
            ours, theirs = [], []
            for _ in range(args.repetitions):
                t, found = timed(kiv)
                ours.append(t)
                t, _ = timed(grep)
                theirs.append(t)
            a, b = min(ours), min(theirs)
            mib = size / (1 << 20)
            print(f"{name:20} kiv find {a * 1000:7.1f} ms ({mib / a:6.0f} MiB/s)   "
                  f"grep -F -m1 -b {b * 1000:7.1f} ms ({mib / b:6.0f} MiB/s)   grep/kiv {b / a:4.2f}   [{found}]")


if __name__ == "__main__":
    main()
