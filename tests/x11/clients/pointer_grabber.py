#!/usr/bin/env python3
"""A small GTK 3 window that grabs the pointer once shown and holds it; it
prints "grabbed <status>" (0 for success), and "broken" should another
client take the pointer from it."""
import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

window = Gtk.Window(title="grabber")
window.set_default_size(80, 80)
window.connect("destroy", Gtk.main_quit)
window.connect("grab-broken-event", lambda *_: print("broken", flush=True))
window.move(600, 500)
window.show_all()


def grab():
    seat = Gdk.Display.get_default().get_default_seat()
    status = seat.grab(window.get_window(), Gdk.SeatCapabilities.POINTER, True, None, None, None)
    print("grabbed", int(status), flush=True)
    return False


GLib.timeout_add(300, grab)
Gtk.main()
