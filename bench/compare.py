#!/usr/bin/env python3
"""Runs benchmark programs and prints, per case, our time, each peer's time and the ratio.

Benchmark names are "family/implementation/case"; implementations of this library begin with
"kiv". The ratio is the peer's time over ours: above 1 we are faster.

usage: compare.py [--filter REGEX] [--repetitions N] PROGRAM...
"""
import argparse
import json
import subprocess
import sys
from collections import OrderedDict


def run(program, extra):
    out = subprocess.run([program, "--benchmark_format=json", *extra],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def rows(report, repetitions):
    for b in report["benchmarks"]:
        if repetitions > 1 and b.get("aggregate_name") != "median":
            continue
        name = b.get("run_name", b["name"])
        parts = name.split("/")
        if len(parts) < 2:
            continue
        family, impl, case = parts[0], parts[1], "/".join(parts[2:])
        yield (family, case), impl, b


def seconds(b):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b["real_time"] * scale


def show(value):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("us", 1e-6)):
        if value >= scale:
            return f"{value / scale:8.2f} {unit}"
    return f"{value / 1e-9:8.1f} ns"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--filter", default="")
    parser.add_argument("--repetitions", type=int, default=1)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    extra = []
    if args.filter:
        extra.append(f"--benchmark_filter={args.filter}")
    if args.repetitions > 1:
        extra += [f"--benchmark_repetitions={args.repetitions}", "--benchmark_report_aggregates_only=true"]

    cases = OrderedDict()
    for program in args.programs:
        report = run(program, extra)
        for key, impl, b in rows(report, args.repetitions):
            cases.setdefault(key, OrderedDict())[impl] = b

    print("| family | case | implementation | time | throughput | peer time / ours |")
    print("|---|---|---|---|---|---|")
    for (family, case), impls in cases.items():
        ours = next((b for impl, b in impls.items() if impl.startswith("kiv")), None)
        for impl, b in impls.items():
            rate = b.get("bytes_per_second")
            throughput = f"{rate / 1e9:.2f} GB/s" if rate else (
                f"{b['items_per_second'] / 1e6:.1f} M/s" if b.get("items_per_second") else "")
            ratio = "" if ours is None or impl.startswith("kiv") else f"{seconds(b) / seconds(ours):.2f}"
            print(f"| {family} | {case} | {impl} | {show(seconds(b))} | {throughput} | {ratio} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
