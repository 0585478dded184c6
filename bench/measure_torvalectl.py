#!/usr/bin/python3
"""torvalectl's commands as a script calls them: for each, the exchanges it
makes with the mouse (from the virtual mouse's log) and its wall time from
exec to exit, beside its protocol floor (exchanges times 30 ms). The virtual
mouse is preloaded with its real 30 ms pause, a receiver and a cable model
in turn. Prints one table of medians; a command that takes more exchanges
than its budget is marked.

    measure_torvalectl.py --program P --library L [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

EXCHANGE_MS = 30
LINKS = (("receiver", "6107"), ("cable", "6204"))

# (arguments, most exchanges it may take, standard input)
COMMANDS = [
    (["--version"], 0, None),
    (["list"], 0, None),
    (["battery"], 1, None),
    (["info"], 2, None),
    (["get", "polling"], 1, None),
    (["get", "dpi"], 1, None),
    (["get", "button", "3"], 1, None),
    (["get"], 8, None),
    (["export"], 8, None),
    (["set", "polling", "500"], 1, None),
    (["set", "lift-off", "high"], 1, None),
    (["set", "led", "off"], 2, None),
    (["set", "led-effect", "static"], 2, None),
    (["set", "button", "3", "Forward"], 2, None),
    (["set", "dpi", "1600"], 3, None),
    (["set", "levels", "5"], 3, None),
    (["import", "-"], None, "own export"),
]


def run_once(args, link, arguments, stdin_text, work):
    log = os.path.join(work, "mouse.log")
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, LD_PRELOAD=args.library, VIRTUAL_MOUSE_DEVICES=link, VIRTUAL_MOUSE_LOG=log)
    started = time.monotonic()
    done = subprocess.run([args.program] + arguments, env=env, input=stdin_text, capture_output=True, text=True)
    wall = (time.monotonic() - started) * 1000
    if done.returncode != 0:
        sys.exit(f"torvalectl {' '.join(arguments)} failed ({done.returncode}): {done.stderr.strip()}")
    sends = 0
    if os.path.exists(log):
        with open(log) as lines:
            sends = sum(1 for line in lines if line.startswith("send "))
    return wall, sends, done.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    rows = []
    with tempfile.TemporaryDirectory() as work:
        for link_name, link in LINKS:
            _, _, own_export = run_once(args, link, ["export"], None, work)
            for arguments, budget, stdin_name in COMMANDS:
                stdin_text = own_export if stdin_name == "own export" else None
                walls, exchanges = [], set()
                for _ in range(args.runs):
                    wall, sends, _ = run_once(args, link, arguments, stdin_text, work)
                    walls.append(wall)
                    exchanges.add(sends)
                name = " ".join(arguments) + (f" < {stdin_name}" if stdin_name else "")
                rows.append((link_name, name, max(exchanges), budget, statistics.median(walls)))
            print(f"{link_name}: {len(COMMANDS)} commands, {args.runs} runs each", file=sys.stderr)

    print(f"torvalectl, medians of {args.runs} runs; floor = exchanges x {EXCHANGE_MS} ms")
    width = (9, 32, 10, 10, 10, 12)
    header = ("link", "command", "exchanges", "wall (ms)", "floor (ms)", "above floor")
    print("  ".join(h.ljust(w) for h, w in zip(header, width)) + "  within budget")
    over = 0
    for link_name, name, exchanges, budget, wall in rows:
        floor = exchanges * EXCHANGE_MS
        verdict = "-" if budget is None else ("yes" if exchanges <= budget else f"NO (at most {budget})")
        over += budget is not None and exchanges > budget
        cells = (link_name, name, str(exchanges), f"{wall:.0f}", str(floor), f"{wall - floor:.0f}")
        print("  ".join(c.ljust(w) for c, w in zip(cells, width)) + "  " + verdict)
    for link_name, _ in LINKS:
        by_name = {name: wall for link, name, _, _, wall in rows if link == link_name}
        ratio = by_name["get polling"] / by_name["export"]
        print(f"{link_name}: get polling takes {ratio:.2f} of export's time (goal: under 0.4)")
    if over:
        print(f"{over} commands took more exchanges than their budget")


if __name__ == "__main__":
    main()
