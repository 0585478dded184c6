#!/usr/bin/python3
"""What a user feels, measured on an X server: the time from exec to the
window mapped (and where it goes: before the first exchange, the exchanges,
after the last answer), the time from a click on Refresh to the last answer
of the reload, peak memory and wakeups while idle,
for the program (with the virtual mouse preloaded and its real 30 ms pause)
and for an empty Qt window of the same size. Prints one table of medians,
then the same window's memory with one line of text and with a window's
worth of stock controls, as references.
Then, once, the program started hidden in the tray of a private session bus
(with desktop_host as the desktop): its peak memory and its wakeups over an
idle minute, which holds one battery reading.

    measure.py --program P --library L --bare B --desktop-host H --bus-config C [--runs N]
"""
import argparse
import os
import select
import statistics
import subprocess
import sys
import tempfile
import threading
import time

from Xlib import X, display, protocol
from Xlib.ext import xtest

EXCHANGE_MS = 30
DESIGN_SIZE = (944, 733)
REFRESH_BUTTON = (850 + 37, 651 + 11)  # the centre of "Refresh" at the design size
IDLE_SECONDS = 5
HIDDEN_IDLE_SECONDS = 60
SETTLE_SECONDS = 1.0
# The goals: start-up this far above the protocol floor at most, peak memory
# this far above the bare window's at most (both measured in the same run).
START_ABOVE_FLOOR_MS = 50
RSS_ABOVE_BARE_MIB = 5
# References beside the bare window, to tell the cost of drawing text and
# stock controls at all from the program's own.
REFERENCES = {"text": "one line of text", "controls": "one line of text and 89 stock controls"}
TIMEOUT = 60


class Screen:
    """The X server, watched for windows being mapped and for ping replies."""

    def __init__(self):
        self.x = display.Display()
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.pid_atom = self.x.intern_atom("_NET_WM_PID")
        self.protocols = self.x.intern_atom("WM_PROTOCOLS")
        self.delete_atom = self.x.intern_atom("WM_DELETE_WINDOW")
        self.x.sync()

    def events(self, deadline):
        while True:
            while self.x.pending_events():
                yield self.x.next_event()
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError("nothing happened in time")
            select.select([self.x.fileno()], [], [], min(left, 0.01))

    def pid_of(self, window):
        try:
            prop = window.get_full_property(self.pid_atom, X.AnyPropertyType)
        except Exception:
            return None
        return prop.value[0] if prop else None

    def wait_mapped(self, pid):
        """The moment a top-level window of this process is mapped, and the window."""
        for event in self.events(time.monotonic() + TIMEOUT):
            if event.type == X.MapNotify and self.pid_of(event.window) == pid:
                return time.monotonic(), event.window

    def click(self, window, x, y):
        at = window.translate_coords(self.root, 0, 0)
        xtest.fake_input(self.x, X.MotionNotify, x=x - at.x, y=y - at.y)
        xtest.fake_input(self.x, X.ButtonPress, 1)
        xtest.fake_input(self.x, X.ButtonRelease, 1)
        self.x.sync()

    def close(self, window):
        message = protocol.event.ClientMessage(
            window=window, client_type=self.protocols, data=(32, [self.delete_atom, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.x.flush()


def context_switches(pid):
    """Every switch of every thread of the process so far."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as status:
            for line in status:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


def voluntary_switches(pid):
    """How often the process's threads went to sleep and were woken again."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        with open(f"/proc/{pid}/task/{task}/status") as status:
            for line in status:
                if line.startswith("voluntary_ctxt_switches"):
                    total += int(line.split()[1])
    return total


def peak_rss_mib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM"):
                return int(line.split()[1]) / 1024


def count(log, event):
    with open(log) as lines:
        return sum(1 for line in lines if line.startswith(event + " "))


def idle_wakeups(pid):
    before = context_switches(pid)
    time.sleep(IDLE_SECONDS)
    return (context_switches(pid) - before) / IDLE_SECONDS


def finish(screen, process, window):
    screen.close(window)
    try:
        process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class ExchangeClock(threading.Thread):
    """Watches the virtual mouse's log: when the first request was sent and
    when the last answer so far was given."""

    def __init__(self, log):
        super().__init__(daemon=True)
        self.log = log
        self.first_send = None
        self.last_answer = None
        self.stopped = threading.Event()

    def run(self):
        seen = 0
        while not self.stopped.wait(0.002):
            try:
                with open(self.log) as lines:
                    events = [line.split(" ", 1)[0] for line in lines]
            except FileNotFoundError:
                continue
            now = time.monotonic()
            if self.first_send is None and "send" in events:
                self.first_send = now
            answers = events.count("answer")
            if answers > seen:
                seen, self.last_answer = answers, now


def measure_program(screen, args, work, before_end=None):
    log = os.path.join(work, "mouse.log")
    if os.path.exists(log):
        os.remove(log)
    # No session bus and no tray: the window as it always was.
    env = dict(os.environ, LD_PRELOAD=args.library, VIRTUAL_MOUSE_DEVICES="6108", VIRTUAL_MOUSE_LOG=log,
               QT_QPA_PLATFORM="xcb", DBUS_SESSION_BUS_ADDRESS="unix:path=/nonexistent", XDG_RUNTIME_DIR=work)
    clock = ExchangeClock(log)
    clock.start()
    started = time.monotonic()
    process = subprocess.Popen([args.program], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped, window = screen.wait_mapped(process.pid)
    clock.stopped.set()
    clock.join()
    result = {"start": (mapped - started) * 1000,
              "before exchanges": (clock.first_send - started) * 1000,
              "exchanges": (clock.last_answer - clock.first_send) * 1000,
              "after exchanges": (mapped - clock.last_answer) * 1000}
    load = count(log, "send")
    result["start floor"] = load * EXCHANGE_MS
    geometry = window.get_geometry()
    result["size"] = (geometry.width, geometry.height)

    time.sleep(SETTLE_SECONDS)
    before = count(log, "answer")
    x = REFRESH_BUTTON[0] * geometry.width // DESIGN_SIZE[0]
    y = REFRESH_BUTTON[1] * geometry.height // DESIGN_SIZE[1]
    clicked = time.monotonic()
    screen.click(window, x, y)
    # Done when the mouse has answered the reload's last exchange; the
    # presentation that follows is not included.
    deadline = clicked + TIMEOUT
    while count(log, "answer") < before + load:
        if time.monotonic() > deadline:
            raise TimeoutError("Refresh did not reload")
        time.sleep(0.001)
    result["refresh"] = (time.monotonic() - clicked) * 1000
    result["refresh floor"] = (count(log, "answer") - before) * EXCHANGE_MS

    time.sleep(SETTLE_SECONDS)
    result["wakeups"] = idle_wakeups(process.pid)
    result["rss"] = peak_rss_mib(process.pid)
    if before_end:
        before_end(process.pid)
    finish(screen, process, window)
    return result


def read_line_until(stream, prefix, seconds):
    """The first line from the stream that starts with prefix."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([stream], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        line = stream.readline()
        if not line:
            break
        if line.startswith(prefix):
            return line.strip()
    raise TimeoutError(f"no '{prefix}' from the desktop")


def measure_hidden(args, work):
    """torvale --hidden in a private desktop's tray, on a receiver whose mouse
    has a battery: peak RSS once it sits in the tray, and its wakeups over an
    idle minute that includes the minute's battery reading."""
    bus = subprocess.run(["dbus-daemon", "--fork", "--print-address=1", "--print-pid=1",
                          f"--config-file={args.bus_config}"], capture_output=True, text=True, check=True)
    address, daemon_pid = bus.stdout.split()[:2]
    config = os.path.join(work, "config")
    os.makedirs(config, exist_ok=True)
    env = {key: value for key, value in os.environ.items()
           if key not in ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "QT_QPA_PLATFORMTHEME")}
    env.update(DBUS_SESSION_BUS_ADDRESS=address, XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=config)
    host = subprocess.Popen([args.desktop_host], env=env, stdout=subprocess.PIPE, text=True)
    log = os.path.join(work, "hidden-mouse.log")
    process = None
    try:
        read_line_until(host.stdout, "ready", TIMEOUT)
        program_env = dict(env, LD_PRELOAD=args.library, VIRTUAL_MOUSE_DEVICES="6107", VIRTUAL_MOUSE_LOG=log,
                           QT_QPA_PLATFORM="xcb")
        process = subprocess.Popen([args.program, "--hidden"], env=program_env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        read_line_until(host.stdout, "item ", TIMEOUT)
        time.sleep(SETTLE_SECONDS)
        switches, wakeups, sends = context_switches(process.pid), voluntary_switches(process.pid), count(log, "send")
        time.sleep(HIDDEN_IDLE_SECONDS)
        return {"rss": peak_rss_mib(process.pid),
                "wakeups": voluntary_switches(process.pid) - wakeups,
                "switches": context_switches(process.pid) - switches,
                "readings": count(log, "send") - sends}
    finally:
        if process is not None:
            process.terminate()
            process.wait()
        host.terminate()
        host.wait()
        os.kill(int(daemon_pid), 15)


def measure_bare(screen, args, size, before_end=None, with_=None):
    started = time.monotonic()
    command = [args.bare, str(size[0]), str(size[1])] + ([with_] if with_ else [])
    process = subprocess.Popen(command, env=dict(os.environ, QT_QPA_PLATFORM="xcb"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    mapped, window = screen.wait_mapped(process.pid)
    result = {"start": (mapped - started) * 1000}
    time.sleep(SETTLE_SECONDS)
    result["wakeups"] = idle_wakeups(process.pid)
    result["rss"] = peak_rss_mib(process.pid)
    if before_end:
        before_end(process.pid)
    finish(screen, process, window)
    return result


def median(results, key):
    return statistics.median(r[key] for r in results)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--library", required=True)
    parser.add_argument("--bare", required=True)
    parser.add_argument("--desktop-host", required=True)
    parser.add_argument("--bus-config", required=True)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()

    screen = Screen()
    program, bare = [], []
    references = {with_: [] for with_ in REFERENCES}
    with tempfile.TemporaryDirectory() as work:
        for run in range(args.runs):
            program.append(measure_program(screen, args, work))
            bare.append(measure_bare(screen, args, program[-1]["size"]))
            for with_, results in references.items():
                results.append(measure_bare(screen, args, program[-1]["size"], with_=with_))
            print(f"run {run + 1} of {args.runs}: start-up {program[-1]['start']:.0f} ms "
                  f"(bare {bare[-1]['start']:.0f} ms), Refresh {program[-1]['refresh']:.0f} ms", file=sys.stderr)
        print(f"hidden in the tray: an idle minute", file=sys.stderr)
        hidden = measure_hidden(args, work)

    start, start_floor = median(program, "start"), median(program, "start floor")
    refresh, refresh_floor = median(program, "refresh"), median(program, "refresh floor")
    rss, wakeups = median(program, "rss"), median(program, "wakeups")
    bare_rss = median(bare, "rss")
    bare_wakeups = median(bare, "wakeups")
    rows = [
        ("exec to window mapped (ms)", f"{start:.0f}", f"{median(bare, 'start'):.0f}", f"{start_floor:.0f}",
         f"{start - start_floor:.0f}", f"<= {START_ABOVE_FLOOR_MS} above floor",
         start - start_floor <= START_ABOVE_FLOOR_MS),
        ("  before the first exchange", f"{median(program, 'before exchanges'):.0f}", "-", "-", "-", "-", None),
        ("  from it to the last answer", f"{median(program, 'exchanges'):.0f}", "-", f"{start_floor:.0f}",
         f"{median(program, 'exchanges') - start_floor:.0f}", "-", None),
        ("  from it to the window mapped", f"{median(program, 'after exchanges'):.0f}", "-", "-", "-", "-", None),
        ("Refresh (ms)", f"{refresh:.0f}", "-", f"{refresh_floor:.0f}", f"{refresh - refresh_floor:.0f}", "-", None),
        ("peak RSS (MiB)", f"{rss:.1f}", f"{bare_rss:.1f}", "-", "-",
         f"<= bare + {RSS_ABOVE_BARE_MIB} ({bare_rss + RSS_ABOVE_BARE_MIB:.1f})", rss <= bare_rss + RSS_ABOVE_BARE_MIB),
        ("idle wakeups per second", f"{wakeups:.1f}", f"{bare_wakeups:.1f}", "-", "-", "none of its own",
         wakeups <= bare_wakeups + 0.5),
    ]
    width = (32, 9, 16, 16, 15, 20)
    header = ("", "Torvale", "bare Qt window", "protocol floor", "above floor", "goal")
    print(f"Medians of {args.runs} runs; window {program[0]['size'][0]} x {program[0]['size'][1]}, "
          f"{start_floor // EXCHANGE_MS:.0f} exchanges at start-up, {refresh_floor // EXCHANGE_MS:.0f} in Refresh")
    print("  ".join(h.ljust(w) for h, w in zip(header, width)) + "  met")
    for *cells, met in rows:
        verdict = "-" if met is None else ("yes" if met else "NO")
        print("  ".join(c.ljust(w) for c, w in zip(cells, width)) + "  " + verdict)

    print()
    print("What text and stock controls alone cost: the bare window with them, peak RSS (MiB), medians")
    for with_, label in REFERENCES.items():
        reference = median(references[with_], "rss")
        print(f"{label.ljust(48)}  {reference:.1f}  ({reference - bare_rss:+.1f} on the bare window)")
    print(f"{'Torvale'.ljust(48)}  {rss:.1f}  ({rss - bare_rss:+.1f} on the bare window)")

    print()
    print(f"Hidden in the tray (torvale --hidden, a receiver's mouse, one run of {HIDDEN_IDLE_SECONDS} s):")
    hidden_rows = [
        ("peak RSS (MiB)", f"{hidden['rss']:.1f}", f"<= {rss:.1f} (the window's)", hidden["rss"] <= rss),
        ("wakeups in the idle minute", f"{hidden['wakeups']}", "<= 2", hidden["wakeups"] <= 2),
        ("  all context switches", f"{hidden['switches']}", "-", None),
        ("  battery readings in it", f"{hidden['readings']}", "1", hidden["readings"] == 1),
    ]
    for label, value, goal, met in hidden_rows:
        verdict = "-" if met is None else ("yes" if met else "NO")
        print(f"{label.ljust(32)}  {value.ljust(9)}  {goal.ljust(26)}  {verdict}")


if __name__ == "__main__":
    main()
