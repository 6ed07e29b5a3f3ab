#!/usr/bin/env python3
"""Prints the search size-sweep table (docs/benchmarks/) from a kiv_bench_search_sizes run.

usage: kiv_bench_search_sizes --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
           --benchmark_format=json > sizes.json
       sizes_table.py sizes.json > table.md

One row per text size and pattern length: the median time of each of ours and of each peer, and
the fastest peer's time over each of ours (above 1: ours is faster; below 1 in bold). The charts
come from bench/plot_ratio.py.
"""
import argparse
import json

OURS = [("kiv-boyerMoore", "boyerMoore"), ("kiv-Scanner", "Scanner built once"),
        ("kiv-Scanner-per-text", "Scanner per text")]
PEERS = [("std-string-find", "std::string::find"), ("memmem", "memmem"),
         ("std-boyer_moore_horspool_searcher", "std BMH searcher"), ("vectorscan", "Vectorscan")]


def medians(path):
    """{(implementation, text size, pattern length): median CPU time in ns}."""
    with open(path) as f:
        run = json.load(f)
    times = {}
    for b in run["benchmarks"]:
        # The program's other family (periodic patterns) has a table of its own.
        if (b.get("aggregate_name", "median") != "median" or b.get("error_occurred")
                or not b["run_name"].startswith("search-sizes/")):
            continue
        _, name, size, m = b["run_name"].split("/")
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        times[(name, int(size), int(m))] = b["cpu_time"] * scale
    return times


def size_label(n):
    for unit, scale in (("MiB", 1 << 20), ("KiB", 1 << 10)):
        if n >= scale:
            return f"{n // scale} {unit}"
    return f"{n} B"


def time_label(ns):
    for unit, scale in (("ms", 1e6), ("µs", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"


def table(times):
    cases = sorted({(n, m) for (_, n, m) in times})
    head = (["text", "pattern"] + [label for _, label in OURS] + [label for _, label in PEERS] +
            [f"fastest peer ÷ {label}" for _, label in OURS])
    lines = ["| " + " | ".join(head) + " |", "|" + "---|" * len(head)]
    for n, m in cases:
        row = [size_label(n), f"{m} B"]
        row += [time_label(times[(k, n, m)]) if (k, n, m) in times else "" for k, _ in OURS + PEERS]
        peer = min((times[(k, n, m)] for k, _ in PEERS if (k, n, m) in times), default=None)
        for k, _ in OURS:
            ours = times.get((k, n, m))
            ratio = peer / ours if peer and ours else None
            row.append("" if ratio is None else (f"**{ratio:.2f}**" if ratio < 1 else f"{ratio:.2f}"))
        lines.append("| " + " | ".join(row) + " |")
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("run")
    args = parser.parse_args()
    times = medians(args.run)
    print(table(times))


if __name__ == "__main__":
    main()
