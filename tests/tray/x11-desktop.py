"""What an X11 desktop shows, for the tray's checks against a real panel.

    x11-desktop.py grab HEIGHT FILE
        keeps the screen's top HEIGHT rows (the panel) in FILE
    x11-desktop.py icon HEIGHT FILE
        where something new is drawn in those rows against FILE (the icon in
        the panel that was empty then): "X Y", its centre, or nothing
    x11-desktop.py menus
        how many pop-up menus are open
    x11-desktop.py maps CLASS
        writes "map WINDOW WIDTHxHEIGHT" for each top-level window of that
        class mapped from now on, after a first line "ready"
"""
import sys

from Xlib import X, display

ENOUGH = 16  # pixels: a few pixels of a theme's hover glow make no icon

shown = display.Display()
root = shown.screen().root


def strip(height):
    width = shown.screen().width_in_pixels
    return width, root.get_image(0, 0, width, height, X.ZPixmap, 0xFFFFFFFF).data


def icon_centre(height, baseline):
    width, data = strip(height)
    if len(data) != len(baseline):
        return None
    changed = [(index // 4) for index in range(0, len(data), 4) if data[index:index + 3] != baseline[index:index + 3]]
    if len(changed) < ENOUGH:
        return None
    xs = [pixel % width for pixel in changed]
    ys = [pixel // width for pixel in changed]
    return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2


MENU_TYPES = {"_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU", "_NET_WM_WINDOW_TYPE_MENU"}


def menus():
    window_type = shown.intern_atom("_NET_WM_WINDOW_TYPE")
    count = 0
    for window in root.query_tree().children:
        if window.get_attributes().map_state != X.IsViewable:
            continue
        types = window.get_full_property(window_type, X.AnyPropertyType)
        count += bool(types) and any(shown.get_atom_name(kind) in MENU_TYPES for kind in types.value)
    return count


def window_class(window):
    try:
        names = window.get_wm_class()
    except Exception:  # the window went before it was asked
        return ()
    return names or ()


def watch_maps(wanted):
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    shown.sync()
    print("ready", flush=True)
    while True:
        event = shown.next_event()
        if event.type != X.MapNotify or event.event != root:
            continue
        if wanted in window_class(event.window):
            geometry = event.window.get_geometry()
            print(f"map {event.window.id} {geometry.width}x{geometry.height}", flush=True)


if sys.argv[1] == "grab":
    with open(sys.argv[3], "wb") as kept:
        kept.write(strip(int(sys.argv[2]))[1])
elif sys.argv[1] == "icon":
    with open(sys.argv[3], "rb") as kept:
        centre = icon_centre(int(sys.argv[2]), kept.read())
    if centre:
        print(*centre)
elif sys.argv[1] == "menus":
    print(menus())
elif sys.argv[1] == "maps":
    watch_maps(sys.argv[2])
