#!/usr/bin/env python3
"""Draws peer time / our time against input size, one chart per family, from Google Benchmark JSON.

Benchmark names are "family/implementation/case...", as bench/compare.py reads them; the input
size is a number in the case (by default its last number, e.g. "utf8_to_utf16/kiv/european/4096";
--size says where else). For every family, case and size, the ratio is the peer's time over ours
(above 1 we are faster); a line per peer and case (the case without its size). Runs with
repetitions use their median. The y axis is logarithmic around 1, the x axis logarithmic in size,
so that a reader sees at a glance whether any size falls below 1.

usage: plot_ratio.py [--ours REGEX] [--peer REGEX]... [--family REGEX] [--case REGEX]
                     [--size REGEX] [--title TEXT] [--time real|cpu] -o OUT.svg RESULTS.json...
  --ours    implementations that are ours (default ^kiv)
  --peer    implementations to compare with (default every one not ours); repeat for several
  --family  families to draw (default all), one chart each, stacked in one SVG
  --case    cases to draw (default all)
  --size    a regex with one group, the size in the case (default the last number)
  --time    real (default) or cpu: which of the benchmark's times to compare; CPU time where
            the core was shared with other programs
"""
import argparse
import json
import math
import re
import sys
from collections import defaultdict

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402  (the backend is chosen first)


def seconds(b, clock):
    scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
    return b[clock] * scale


def entries(paths, clock="real_time"):
    for path in paths:
        with open(path, encoding="utf-8") as f:
            report = json.load(f)
        medians = any(b.get("aggregate_name") == "median" for b in report["benchmarks"])
        for b in report["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if medians and b.get("run_type") != "aggregate":
                continue
            name = b.get("run_name", b["name"])
            parts = name.split("/")
            if len(parts) >= 3:
                yield parts[0], parts[1], "/".join(parts[2:]), seconds(b, clock)


def split_size(case, pattern):
    if pattern:
        m = re.search(pattern, case)
        if not m:
            return None, case
        return int(m.group(1)), (case[: m.start(1)] + case[m.end(1):]).strip("/")
    numbers = list(re.finditer(r"\d+", case))
    if not numbers:
        return None, case
    m = numbers[-1]
    return int(m.group(0)), (case[: m.start()] + case[m.end():]).strip("/")


def human(size):
    for unit, scale in (("Mi", 1 << 20), ("Ki", 1 << 10)):
        if size >= scale and size % scale == 0:
            return f"{size // scale} {unit}"
    return str(size)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("results", nargs="+")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("--ours", default="^kiv")
    parser.add_argument("--peer", action="append", default=[])
    parser.add_argument("--family", default="")
    parser.add_argument("--case", default="")
    parser.add_argument("--size", default="")
    parser.add_argument("--title", default="")
    parser.add_argument("--xlabel", default="input size (bytes)")
    parser.add_argument("--time", choices=["real", "cpu"], default="real")
    args = parser.parse_args()

    # times[family][case][size][implementation]
    times = defaultdict(lambda: defaultdict(lambda: defaultdict(dict)))
    for family, impl, case, t in entries(args.results, args.time + "_time"):
        if args.family and not re.search(args.family, family):
            continue
        if args.case and not re.search(args.case, case):
            continue
        size, rest = split_size(case, args.size)
        if size is not None:
            times[family][rest][size][impl] = t

    def is_peer(impl):
        if re.search(args.ours, impl):
            return False
        return not args.peer or any(re.search(p, impl) for p in args.peer)

    families = sorted(times)
    if not families:
        sys.exit("plot_ratio.py: no benchmark with a family, implementation and sized case")
    fig, axes = plt.subplots(len(families), 1, figsize=(8, 4.5 * len(families)), squeeze=False)
    for axis, family in zip(axes[:, 0], families):
        lowest, highest = 1.0, 1.0
        for case in sorted(times[family]):
            by_size = times[family][case]
            peers = sorted({i for s in by_size.values() for i in s if is_peer(i)})
            for peer in peers:
                points = []
                for size in sorted(by_size):
                    row = by_size[size]
                    ours = [t for i, t in row.items() if re.search(args.ours, i)]
                    if ours and peer in row:
                        points.append((size, row[peer] / min(ours)))
                if not points:
                    continue
                xs, ys = zip(*points)
                lowest, highest = min(lowest, *ys), max(highest, *ys)
                label = f"{peer} / ours" + (f", {case}" if case else "")
                axis.plot(xs, ys, marker="o", markersize=3, label=label)
        axis.axhline(1.0, color="black", linewidth=1)
        axis.set_xscale("log", base=2)
        axis.set_yscale("log")
        span = max(highest / 1.0, 1.0 / lowest)
        axis.set_ylim(lowest / 1.3 if lowest < 1 else 1 / 1.3, highest * 1.3 if span > 1 else 1.3)
        sizes = sorted({s for c in times[family].values() for s in c})
        ticks = [s for k, s in enumerate(sizes) if k % max(1, math.ceil(len(sizes) / 12)) == 0]
        axis.set_xticks(ticks)
        axis.set_xticklabels([human(s) for s in ticks], rotation=45)
        axis.set_xlabel(args.xlabel)
        axis.set_ylabel("peer time / our time (above 1: we are faster)")
        axis.set_title(f"{args.title} {family}".strip())
        axis.grid(True, which="both", alpha=0.3)
        axis.legend(fontsize="small")
    fig.tight_layout()
    fig.savefig(args.output, format="svg")


if __name__ == "__main__":
    main()
