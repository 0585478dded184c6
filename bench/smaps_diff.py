#!/usr/bin/python3
"""Where the window's memory above the bare Qt window's goes: starts both as
measure.py does (the program after start-up and a Refresh), reads
/proc/PID/smaps of each before it ends, and prints Rss and Private_Dirty per
mapping (a file, [heap], [stack], anonymous memory, ...) side by side with
the difference, largest difference first. Needs a display (xvfb-run).

    smaps_diff.py --program P --library L --bare B [--with text|controls] [--top N]

With --with, the bare window carries one line of text, or that and a
window's worth of stock controls: what is left is the program's own.
"""
import argparse
import collections
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measure  # noqa: E402


def smaps(pid):
    """Rss and Private_Dirty in KiB per mapping's name, summed over its mappings."""
    sizes = collections.defaultdict(lambda: [0, 0])
    name = None
    with open(f"/proc/{pid}/smaps") as lines:
        for line in lines:
            fields = line.split()
            if not fields[0].endswith(":"):
                # A mapping's first line: address, perms, offset, dev, inode[, name].
                name = " ".join(fields[5:]) or "[anonymous]"
                if name.startswith("/memfd:") or "(deleted)" in name:
                    name = "[shared memory]"
                continue
            if fields[0] == "Rss:":
                sizes[name][0] += int(fields[1])
            elif fields[0] == "Private_Dirty:":
                sizes[name][1] += int(fields[1])
    return sizes


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--with", dest="with_", choices=sorted(measure.REFERENCES))
    parser.add_argument("--top", type=int, default=40)
    args = parser.parse_args()

    screen = measure.Screen()
    taken = {}
    with tempfile.TemporaryDirectory() as work:
        program = measure.measure_program(screen, args, work, lambda pid: taken.update(program=smaps(pid)))
        measure.measure_bare(screen, args, program["size"], lambda pid: taken.update(bare=smaps(pid)),
                             with_=args.with_)
    mine, bare = taken["program"], taken["bare"]
    names = sorted(set(mine) | set(bare), key=lambda n: (bare.get(n, [0, 0])[0] - mine.get(n, [0, 0])[0], n))
    print(f"{'Rss KiB':>8} {'bare':>8} {'diff':>8}  {'Dirty':>8} {'bare':>8} {'diff':>8}  mapping")
    for name in names[:args.top]:
        (rss, dirty), (bare_rss, bare_dirty) = mine.get(name, [0, 0]), bare.get(name, [0, 0])
        print(f"{rss:8} {bare_rss:8} {rss - bare_rss:8}  {dirty:8} {bare_dirty:8} {dirty - bare_dirty:8}  {name}")
    total, bare_total = (sum(v[0] for v in mine.values()), sum(v[0] for v in bare.values()))
    print(f"{total:8} {bare_total:8} {total - bare_total:8}  (all mappings; peak RSS {program['rss']:.1f} MiB)")


if __name__ == "__main__":
    main()
