#!/usr/bin/python3
"""Summarises the last build recorded in a build directory's .ninja_log.

Prints the build's wall time, the time spent in each kind of step (compiling, precompiled
headers, linking, code generation by moc, uic and rcc), the slowest translation units and
the slowest links. Times are each step's own duration as ninja recorded it, so with
several jobs at once their sum is more than the wall time.

usage: ninja-log-summary.py <build-dir> [number of slowest steps to list, default 20]
"""

import os
import signal
import sys


def read_last_build(path):
    """Entries (start, end, output) of the last ninja run in the log, one per edge."""
    runs = [[]]
    last_end = -1
    with open(path, encoding="utf-8") as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            start, end, output, command_hash = int(fields[0]), int(fields[1]), fields[3], fields[4]
            # Ninja appends each run; a run's entries are written as their steps end, so an
            # end time that goes back marks the next run.
            if end < last_end:
                runs.append([])
            last_end = end
            runs[-1].append((start, end, output, command_hash))
    # A step with several outputs (moc's timestamp and mocs_compilation.cpp) is one edge.
    edges = {}
    for start, end, output, command_hash in runs[-1]:
        key = (start, end, command_hash)
        if key not in edges or len(output) < len(edges[key]):
            edges[key] = output
    return [(start, end, output) for (start, end, _), output in edges.items()]


def kind(output):
    base = os.path.basename(output)
    if base.endswith((".gch", ".pch")):
        return "precompiled header"
    if base.endswith((".o", ".obj")):
        return "compile"
    if "_autogen" in output or base.startswith("qrc_") or base.endswith((".c", ".h", ".cpp")):
        return "code generation"
    if base.endswith((".so", ".a")) or "." not in base or base.endswith(".so." + base.split(".so.")[-1]):
        return "link"
    return "other"


def short(output):
    # CMake's object paths: <dir>/CMakeFiles/<target>.dir/<source>.o
    if "/CMakeFiles/" in output:
        folder, rest = output.split("/CMakeFiles/", 1)
        target, _, source = rest.partition(".dir/")
        return f"{target}: {source[:-2] if source.endswith('.o') else source}"
    return output


def main():
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    build_dir = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    edges = read_last_build(os.path.join(build_dir, ".ninja_log"))
    if not edges:
        sys.exit(f"{build_dir}: no build in .ninja_log")
    wall = max(end for _, end, _ in edges) - min(start for start, _, _ in edges)
    print(f"{build_dir}: {len(edges)} steps, {wall / 1000:.1f} s from the first step's start to the last step's end")
    totals = {}
    for start, end, output in edges:
        steps, seconds = totals.get(kind(output), (0, 0.0))
        totals[kind(output)] = (steps + 1, seconds + (end - start) / 1000)
    print(f"{'kind':<20} {'steps':>6} {'sum of step times (s)':>22}")
    for name in ("compile", "precompiled header", "link", "code generation", "other"):
        if name in totals:
            print(f"{name:<20} {totals[name][0]:>6} {totals[name][1]:>22.1f}")

    def slowest(name, wanted):
        chosen = sorted(((end - start, output) for start, end, output in edges if kind(output) in wanted),
                        reverse=True)[:count]
        print(f"\n{count} slowest {name}:")
        for duration, output in chosen:
            print(f"{duration / 1000:8.1f} s  {short(output)}")

    slowest("translation units", ("compile",))
    slowest("links", ("link",))


if __name__ == "__main__":
    main()
