#!/usr/bin/env python3
"""`kiv convert` against iconv, `kiv find` against `grep -F -m1 -b`, `kiv find --all` and `-c`
against `grep -F -b -o` and `grep -F -c`, and `kiv config check` against the library loading the
same file (`ZEP_KIV_CONFIG=FILE kiv --version`, 100 MB of 2,083,334 sections of two keys each),
side by side in one run on
real text of this machine: the licence texts under /usr/share/common-licenses and the copyright
files under /usr/share/doc, with the word lists of /usr/share/dict (several scripts), repeated to
about 266 MB. Every command runs pinned to one core (taskset), alternating with its peer, the
file in the page cache; the table gives the median wall time of the repetitions and the largest
resident memory of any run (GNU time, Debian package time). Outputs go to a temporary folder of the
script's own: a search writes its lines to a file there, for grep stops at the first match when it
sees its output is /dev/null.

usage: kiv_vs_peers.py [--size-mb N] [--repetitions N] [--core N] KIV_PROGRAM
"""
import argparse
import glob
import multiprocessing
import os
import statistics
import subprocess
import tempfile
import time


def read_sources(patterns):
    data = bytearray()
    for pattern in patterns:
        for path in sorted(glob.glob(pattern)):
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    data += f.read()
    return bytes(data)


def repeated(block, size):
    copies = max(1, size // len(block))
    return block * copies


def run(command, core, folder):
    """Wall seconds, peak resident KiB and status of one pinned run, standard output written to a
    file of the folder. The peak is GNU time's: a child's peak counts that of the process it was
    forked from, and time's own is small."""
    report = os.path.join(folder, "rusage")
    start = time.perf_counter()
    with open(os.path.join(folder, "stdout"), "wb") as out:
        result = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", report, "taskset", "-c",
                                 str(core)] + command, stdout=out, stderr=subprocess.DEVNULL)
    elapsed = time.perf_counter() - start
    with open(report) as f:
        peak = int(f.read().split()[-1])
    return elapsed, peak, result.returncode


def compare(name, ours, peer, peer_name, repetitions, core, folder, statuses=(0, 0)):
    for command, expected in zip((ours, peer), statuses):
        _, _, status = run(command, core, folder)
        if status != expected:
            raise SystemExit(f"{' '.join(command)}: status {status}, expected {expected}")
    times = {"kiv": [], peer_name: []}
    memory = {"kiv": 0, peer_name: 0}
    for _ in range(repetitions):
        for label, command in (("kiv", ours), (peer_name, peer)):
            t, rss, _ = run(command, core, folder)
            times[label].append(t)
            memory[label] = max(memory[label], rss)
    a = statistics.median(times["kiv"])
    b = statistics.median(times[peer_name])
    print(f"| {name} | {a * 1000:.0f} ms, {memory['kiv'] / 1024:.1f} MB | "
          f"{b * 1000:.0f} ms, {memory[peer_name] / 1024:.1f} MB | {a / b:.2f} |", flush=True)


PATTERN_LENGTHS = (2, 4, 6, 12, 23, 64)
CONFIGURATION_SECTIONS = 2083334


def pattern(length):
    return (b"#@needle~at^the|end>of<the{haystack}" * 2)[:length]


def make_inputs(folder, size):
    documents = read_sources(["/usr/share/common-licenses/*", "/usr/share/doc/*/copyright"])
    cyrillic = read_sources(["/usr/share/dict/bulgarian", "/usr/share/dict/ukrainian"])
    latin = read_sources(["/usr/share/dict/french", "/usr/share/dict/ngerman",
                          "/usr/share/dict/polish", "/usr/share/dict/words"])
    if not documents or not cyrillic:
        raise SystemExit("needs /usr/share/doc and the word lists (scripts/install-deps.sh)")

    def path(name):
        return os.path.join(folder, name)

    def write(name, data):
        with open(path(name), "wb") as f:
            f.write(data)

    write("text.utf8", repeated(documents + latin, size))
    write("cyrillic.utf8", repeated(cyrillic, size))
    subprocess.run(["iconv", "-f", "UTF-8", "-t", "UTF-16LE", "-o", path("text.utf16"),
                    path("text.utf8")], check=True)
    # The western word lists are the text that Latin-1 holds.
    west = subprocess.run(["iconv", "-f", "UTF-8", "-t", "ISO-8859-1//TRANSLIT"],
                          input=read_sources(["/usr/share/dict/french",
                                              "/usr/share/dict/ngerman"]),
                          stdout=subprocess.PIPE, check=True).stdout
    write("west.latin1", repeated(west, size))
    write("fault.utf8", b"abc\xff" + repeated(documents, size))
    # Every pattern is a prefix of the longest, which stands once, at the very end: both tools
    # read the whole file.
    haystack = repeated(documents + latin, size)
    if pattern(PATTERN_LENGTHS[0]) in haystack:
        raise SystemExit("the shortest pattern occurs in the text")
    write("haystack", haystack + pattern(PATTERN_LENGTHS[-1]) + b"\n")
    # Near the most the library reads (128 MiB): a section line and two keys, 48 bytes a section.
    write("sections.cfg", b"".join(b"[section%07d]\nname = v%07d\nsize = %08d\n" % (i, i, i)
                                   for i in range(CONFIGURATION_SECTIONS)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--size-mb", type=int, default=266)
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--core", type=int, default=3)
    parser.add_argument("kiv")
    args = parser.parse_args()
    size = args.size_mb * 1000 * 1000
    kiv = os.path.abspath(args.kiv)

    with tempfile.TemporaryDirectory() as folder:
        def path(name):
            return os.path.join(folder, name)

        # Made in a process of its own, which gives its memory back when it ends.
        maker = multiprocessing.Process(target=make_inputs, args=(folder, size))
        maker.start()
        maker.join()
        if maker.exitcode != 0:
            raise SystemExit("could not make the inputs")
        print(f"inputs of about {args.size_mb} MB, median of {args.repetitions} runs each, "
              f"pinned to core {args.core}, page cache warm\n")
        print("| case | kiv | peer | kiv's time over the peer's |")
        print("|---|---|---|---|")
        for name, source, source_encoding, target_encoding in (
                ("convert UTF-8 → UTF-16LE, documents", "text.utf8", "UTF-8", "UTF-16LE"),
                ("convert UTF-16LE → UTF-8, documents", "text.utf16", "UTF-16LE", "UTF-8"),
                ("convert UTF-8 → UTF-16LE, Cyrillic words", "cyrillic.utf8", "UTF-8", "UTF-16LE"),
                ("convert Latin-1 → UTF-8, French and German words", "west.latin1", "ISO-8859-1",
                 "UTF-8")):
            compare(name + " (iconv)",
                    [kiv, "convert", "-f", source_encoding, "-t", target_encoding, path(source),
                     "-o", path("out.kiv")],
                    ["iconv", "-f", source_encoding, "-t", target_encoding, "-o",
                     path("out.iconv"), path(source)], "iconv", args.repetitions, args.core, folder)
        compare("convert, invalid byte at offset 3 (iconv)",
                [kiv, "convert", "-f", "UTF-8", "-t", "UTF-16LE", path("fault.utf8"), "-o",
                 path("out.kiv")],
                ["iconv", "-f", "UTF-8", "-t", "UTF-16LE", "-o", path("out.iconv"),
                 path("fault.utf8")], "iconv", args.repetitions, args.core, folder, statuses=(2, 1))
        os.remove(path("out.kiv"))
        os.remove(path("out.iconv"))

        for length in PATTERN_LENGTHS:
            compare(f"find a {length}-byte pattern at the end (grep -F -m1 -b)",
                    [kiv, "find", pattern(length).decode(), path("haystack")],
                    ["grep", "-F", "-m1", "-b", pattern(length).decode(), path("haystack")],
                    "grep", args.repetitions, args.core, folder)

        # Every occurrence, and their number, of words of the texts themselves: frequent, common,
        # rare. grep -c counts lines that hold one, kiv -c occurrences: grep may skip the rest of
        # a line, so it does less.
        for word in ("the", "License", "Software Foundation"):
            compare(f"find --all \"{word}\" (grep -F -b -o)",
                    [kiv, "find", "--all", word, path("haystack")],
                    ["grep", "-F", "-b", "-o", word, path("haystack")],
                    "grep", args.repetitions, args.core, folder)
            compare(f"find -c \"{word}\" (grep -F -c)",
                    [kiv, "find", "-c", word, path("haystack")],
                    ["grep", "-F", "-c", word, path("haystack")],
                    "grep", args.repetitions, args.core, folder)

        compare("config check, 100 MB of 2 M sections (the library loading it)",
                [kiv, "config", "check", path("sections.cfg")],
                ["env", "ZEP_KIV_CONFIG=" + path("sections.cfg"), kiv, "--version"],
                "library", args.repetitions, args.core, folder)


if __name__ == "__main__":
    main()
