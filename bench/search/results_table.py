#!/usr/bin/env python3
"""Prints the substring-search results table (docs/benchmarks/) from a kiv_bench_search run.

usage: kiv_bench_search --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
           --benchmark_enable_random_interleaving=true --benchmark_format=json > run.json
       results_table.py [--peers memmem,vectorscan] run.json

One row per text and pattern length: GB/s of each implementation (medians of CPU time; columns
that the run lacks are left out), IncrementalScanner's time over Scanner's, and the fastest of
the peers over Scanner (above 1: Scanner is faster).
"""
import argparse
import json

COLUMNS = [
    ("kiv-Scanner", "Scanner"),
    ("kiv-IncrementalScanner", "IncrementalScanner (time ÷ Scanner's)"),
    ("kiv-boyerMoore", "boyerMoore"),
    ("memmem", "memmem"),
    ("std-boyer_moore_horspool_searcher", "std BMH"),
    ("vectorscan", "Vectorscan"),
    ("memchr-bandwidth", "memchr (reading only)"),
]
TEXTS = ("english", "dna", "adversarial", "periodic")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--peers", default="memmem,vectorscan")
    parser.add_argument("run")
    args = parser.parse_args()
    peers = args.peers.split(",")
    report = json.load(open(args.run))
    rows = {}
    for b in report["benchmarks"]:
        if b.get("aggregate_name", "median") != "median" or b.get("error_occurred"):
            continue
        _, impl, text, m = b.get("run_name", b["name"]).split("/")[:4]
        rows.setdefault((text, int(m)), {})[impl] = b

    present = {impl for impls in rows.values() for impl in impls}
    columns = [(impl, title) for impl, title in COLUMNS if impl in present]
    header = ["text, m"] + [title for _, title in columns] + ["fastest peer's time ÷ Scanner's"]
    print("| " + " | ".join(header) + " |")
    print("|" + "---|" * len(header))
    for (text, m), impls in sorted(rows.items(), key=lambda r: (TEXTS.index(r[0][0]), r[0][1])):
        scanner = impls["kiv-Scanner"]
        cells = [f"{text}, {m}"]
        for impl, _ in columns:
            b = impls.get(impl)
            if b is None:
                cells.append("")
                continue
            cell = f"{b['bytes_per_second'] / 1e9:.2f}"
            if impl == "kiv-IncrementalScanner":
                cell += f" ({b['cpu_time'] / scanner['cpu_time']:.2f})"
            cells.append(cell)
        fastest = min(impls[p]["cpu_time"] for p in peers if p in impls)
        cells.append(f"{fastest / scanner['cpu_time']:.2f}")
        print("| " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
