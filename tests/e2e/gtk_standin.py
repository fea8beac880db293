#!/usr/bin/python3
"""A GTK 3 window for the screen-reader harness to hear, as a known speaker: titled by the first
argument ("Stand-in"), holding one push button named by the second ("Press me") that has the focus.
Each press of the button renames it ("Pressed 1", "Pressed 2", ...), which a screen reader speaks."""
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

title = sys.argv[1] if len(sys.argv) > 1 else "Stand-in"
label = sys.argv[2] if len(sys.argv) > 2 else "Press me"
window = Gtk.Window(title=title)
button = Gtk.Button(label=label)
presses = 0


def pressed(_button):
    global presses
    presses += 1
    button.set_label(f"Pressed {presses}")


button.connect("clicked", pressed)
window.add(button)
window.connect("destroy", Gtk.main_quit)
window.show_all()
button.grab_focus()
Gtk.main()
