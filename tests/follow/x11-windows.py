"""Two windows of known WM_CLASS, and the focus moved between them as a
window manager says it: _NET_ACTIVE_WINDOW on the root window.

    x11-windows.py make INSTANCE,CLASS...   prints each window's id, then waits
    x11-windows.py activate WINDOW_ID       0 for no active window
"""
import sys
import time

from Xlib import X, Xatom, display


def make(classes):
    shown = display.Display()
    root = shown.screen().root
    for pair in classes:
        instance, name = pair.split(",")
        window = root.create_window(0, 0, 100, 100, 0, X.CopyFromParent)
        window.set_wm_class(instance, name)
        window.map()
        print(window.id, flush=True)
    shown.flush()
    # The windows live as long as this process does.
    while True:
        time.sleep(60)


def activate(window_id):
    shown = display.Display()
    root = shown.screen().root
    active = shown.intern_atom("_NET_ACTIVE_WINDOW")
    root.change_property(active, Xatom.WINDOW, 32, [window_id])
    shown.sync()


if sys.argv[1] == "make":
    make(sys.argv[2:])
else:
    activate(int(sys.argv[2]))
