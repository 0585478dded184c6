"""An X11 tray of the older kind, for the tests: takes the _NET_SYSTEM_TRAY_S0
selection, announces it with a MANAGER message to the root window as the
system tray protocol asks, and writes one line for each icon that asks to be
docked. It embeds nothing.

    x11-tray-manager.py      prints "ready", then "dock WINDOW" per request
"""
import sys

from Xlib import X, display, protocol

shown = display.Display()
root = shown.screen().root
owner = root.create_window(-1, -1, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
selection = shown.intern_atom("_NET_SYSTEM_TRAY_S0")
opcode = shown.intern_atom("_NET_SYSTEM_TRAY_OPCODE")
manager = shown.intern_atom("MANAGER")
REQUEST_DOCK = 0

# A real timestamp, from a property change of our own window.
owner.change_property(shown.intern_atom("WM_NAME"), shown.intern_atom("STRING"), 8, b"tray")
while True:
    event = shown.next_event()
    if event.type == X.PropertyNotify:
        when = event.time
        break
owner.set_selection_owner(selection, when)
if shown.get_selection_owner(selection) != owner:
    print("the tray selection could not be taken", file=sys.stderr)
    sys.exit(1)
announcement = protocol.event.ClientMessage(window=root, client_type=manager,
                                            data=(32, [when, selection, owner.id, 0, 0]))
root.send_event(announcement, event_mask=X.StructureNotifyMask)
shown.flush()
print("ready", flush=True)

while True:
    event = shown.next_event()
    if event.type == X.ClientMessage and event.client_type == opcode:
        _, data = event.data
        if data[1] == REQUEST_DOCK:
            print(f"dock {data[2]}", flush=True)
