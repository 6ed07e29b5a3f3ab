#!/usr/bin/env python3
"""Prints the size sweep of kiv_bench_strings_sweep as Markdown tables, one per family and text.

Each row is one input size: our wall time and GB/s (of the input bytes over the wall time) with
the vector level we ran at, each
peer's time, and the peer's time over ours (above 1: we are faster). Runs with repetitions use
their median.

usage: sweep_table.py RESULTS.json
"""
import json
import sys
from collections import defaultdict


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as f:
        report = json.load(f)
    medians = any(b.get("aggregate_name") == "median" for b in report["benchmarks"])
    rows = defaultdict(lambda: defaultdict(dict))
    for b in report["benchmarks"]:
        if medians and b.get("aggregate_name") != "median":
            continue
        family, impl, text, size = b.get("run_name", b["name"]).split("/")
        scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
        # Google Benchmark's rate is of processor time; the wall time is what a caller waits.
        bytes_done = b.get("bytes_per_second", 0) * b["cpu_time"] * scale / 1e9
        real = b["real_time"] * scale
        rows[(family, text)][int(size)][impl] = (real, b.get("label", ""), bytes_done / real)
    peers = ["icu", "iconv", "memcpy"]
    for (family, text), sizes in rows.items():
        print(f"\n{family}, {text}\n")
        print("| bytes | kiv ns | kiv GB/s | level | " + " | ".join(f"{p} ns" for p in peers) +
              " | ICU ÷ kiv | iconv ÷ kiv | kiv ÷ memcpy |")
        print("|---:|---:|---:|---|" + "---:|" * (len(peers) + 3))
        for size in sorted(sizes):
            row = sizes[size]
            ours, level, rate = row["kiv"]
            cells = [f"{row[p][0]:.1f}" if p in row else "-" for p in peers]
            ratio = [f"{row[p][0] / ours:.2f}" if p in row else "-" for p in ("icu", "iconv")]
            copy = f"{ours / row['memcpy'][0]:.1f}" if "memcpy" in row else "-"
            print(f"| {size} | {ours:.1f} | {rate:.2f} | {level} | " + " | ".join(cells) +
                  f" | {ratio[0]} | {ratio[1]} | {copy} |")


if __name__ == "__main__":
    main()
