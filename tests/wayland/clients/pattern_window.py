#!/usr/bin/python3
"""A GTK 3 window without decorations that draws a known picture and
prints what it gets, one line each:
  ready <width> <height>        once drawn
  press <x> <y> <button>        a button pressed, in surface coordinates
  release <x> <y> <button>
  key <keyval name>
Usage: pattern_window.py TITLE WIDTH HEIGHT [plain RRGGBB] [maximized]
The picture (as pattern.cpp draws it for the tests): red runs with x,
green with y, blue in 24-pixel squares of 0x20 and 0x90, and a magenta
square of a tenth of the width in the middle to find it by.  With
`plain RRGGBB` the window is one colour instead, and `maximized` makes it
fill the work area (a cover for the others)."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GdkPixbuf, GLib, Gtk  # noqa: E402

title, width, height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rest = sys.argv[4:]
plain = int(rest[rest.index("plain") + 1], 16) if "plain" in rest else None
maximized = "maximized" in rest


def picture():
    data = bytearray(width * height * 3)
    side = max(width // 10, 2)
    cx0, cy0 = (width - side) // 2, (height - side) // 2
    for y in range(height):
        g = y * 255 // max(height - 1, 1)
        row = y * width * 3
        for x in range(width):
            if plain is not None:
                r, gg, b = plain >> 16, (plain >> 8) & 0xFF, plain & 0xFF
            elif cx0 <= x < cx0 + side and cy0 <= y < cy0 + side:
                r, gg, b = 0xFF, 0x00, 0xFF
            else:
                r, gg = x * 255 // max(width - 1, 1), g
                b = 0x90 if ((x // 24) + (y // 24)) % 2 else 0x20
            data[row + 3 * x:row + 3 * x + 3] = bytes((r, gg, b))
    return GdkPixbuf.Pixbuf.new_from_bytes(GLib.Bytes.new(bytes(data)), GdkPixbuf.Colorspace.RGB,
                                           False, 8, width, height, width * 3)


pixbuf = picture()
window = Gtk.Window(title=title)
window.set_decorated(False)
window.set_default_size(width, height)
# A window that cannot be resized cannot be maximized either.
window.set_resizable(maximized)
area = Gtk.DrawingArea()
area.set_size_request(width, height)
area.add_events(Gdk.EventMask.BUTTON_PRESS_MASK | Gdk.EventMask.BUTTON_RELEASE_MASK)
window.add_events(Gdk.EventMask.KEY_PRESS_MASK)
shown = [False]


def draw(widget, cr):
    if plain is not None:
        # Whatever size the window was given.
        cr.set_source_rgb((plain >> 16) / 255, ((plain >> 8) & 0xFF) / 255, (plain & 0xFF) / 255)
    else:
        Gdk.cairo_set_source_pixbuf(cr, pixbuf, 0, 0)
    cr.paint()
    return True


def painted(clock):
    if not shown[0]:
        shown[0] = True
        print("ready %d %d" % (area.get_allocated_width(), area.get_allocated_height()),
              flush=True)


def button(kind):
    def handler(widget, event):
        print("%s %d %d %d" % (kind, round(event.x), round(event.y), event.button), flush=True)
        return True
    return handler


area.connect("draw", draw)
area.connect("button-press-event", button("press"))
area.connect("button-release-event", button("release"))
window.connect("key-press-event",
               lambda w, e: print("key " + (Gdk.keyval_name(e.keyval) or "?"), flush=True))
window.add(area)
window.connect("destroy", Gtk.main_quit)
if maximized:
    window.maximize()
window.realize()
window.get_frame_clock().connect("after-paint", painted)
window.show_all()
Gtk.main()
