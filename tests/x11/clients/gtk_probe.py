#!/usr/bin/env python3
"""A GTK 3 window with a button over a text entry; it prints what it gets:
"clicked" for the button, "text:<entry>" when the entry changes."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

x, y, width, height = (int(v) for v in sys.argv[1:5])
window = Gtk.Window(title="GTK probe")
window.set_default_size(width, height)
window.set_resizable(False)
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL, homogeneous=True)
button = Gtk.Button(label="Press")
button.connect("clicked", lambda *_: print("clicked", flush=True))
entry = Gtk.Entry()
entry.connect("changed", lambda e: print("text:" + e.get_text(), flush=True))
box.pack_start(button, True, True, 0)
box.pack_start(entry, True, True, 0)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.move(x, y)
window.show_all()
print("ready", flush=True)
Gtk.main()
