#!/usr/bin/env python3
"""Prints the README's substring-search table from a kiv_bench_search run.

usage: kiv_bench_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
           --benchmark_format=json > run.json
       readme_table.py run.json

One row per text and pattern length: GB/s of each implementation (medians), IncrementalScanner's
time over Scanner's, and the fastest of memmem and Vectorscan over Scanner (above 1: Scanner
is faster).
"""
import json
import sys
from collections import OrderedDict

COLUMNS = [
    ("kiv-Scanner", "Scanner"),
    ("kiv-IncrementalScanner", "IncrementalScanner (time ÷ Scanner's)"),
    ("kiv-boyerMoore", "boyerMoore"),
    ("memmem", "memmem"),
    ("std-boyer_moore_horspool_searcher", "std BMH"),
    ("vectorscan", "Vectorscan"),
    ("memchr-bandwidth", "memchr (reading only)"),
]
PEERS = ("memmem", "vectorscan")


def main():
    report = json.load(open(sys.argv[1]))
    rows = OrderedDict()
    for b in report["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
            continue
        _, impl, text, m = b.get("run_name", b["name"]).split("/")[:4]
        rows.setdefault((text, int(m)), {})[impl] = b

    header = ["text, m"] + [title for _, title in COLUMNS] + ["fastest peer's time ÷ Scanner's"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for (text, m), impls in rows.items():
        scanner = impls["kiv-Scanner"]
        cells = [f"{text}, {m}"]
        for impl, _ in COLUMNS:
            b = impls.get(impl)
            if b is None:
                cells.append("")
                continue
            cell = f"{b['bytes_per_second'] / 1e9:.2f}"
            if impl == "kiv-IncrementalScanner":
                cell += f" ({b['cpu_time'] / scanner['cpu_time']:.2f})"
            cells.append(cell)
        fastest = min(impls[p]["cpu_time"] for p in PEERS if p in impls)
        cells.append(f"{fastest / scanner['cpu_time']:.2f}")
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
