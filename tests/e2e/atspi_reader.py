#!/usr/bin/env python3
"""Reads a program's windows as a screen reader does, through the AT-SPI client library (libatspi).

usage: atspi_reader.py PROGRAM COMMAND [ARGS]

  tree               prints the application's tree, one object a line: its role (AT-SPI's own name for
                     it, the same in every version), name, description and the states a reader says
                     (focused, active, modal); a table's cells as rows.
  wait REGEX         waits up to 10 s for a line of the tree that matches, and prints the tree.
  slide              prints the arrow key that slides a tile of tileslide's board into the blank, and
                     the tile's number ("Left 7").
  press NAME         does the "click" action of the push button called NAME.
  listen SECONDS     prints "ready" once listening, then each announcement ("announcement: TEXT") and
                     each object that takes the focus ("focused: ROLE NAME") until SECONDS have passed.

It exits 1 with the reason on standard error when the program is not on the bus (waiting up to 10 s)
or the command fails.
"""
import re
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SAID_STATES = [("focused", Atspi.StateType.FOCUSED), ("active", Atspi.StateType.ACTIVE),
               ("modal", Atspi.StateType.MODAL)]


def fail(why):
    print(f"atspi_reader: {why}", file=sys.stderr)
    sys.exit(1)


def find_app(program, timeout=10):
    deadline = time.monotonic() + timeout
    while True:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == program:
                return app
        if time.monotonic() > deadline:
            fail(f"no application called {program} on the accessibility bus")
        time.sleep(0.1)


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


# AT-SPI's names for roles, as the reader prints them. AT-SPI 2.56 (Debian 13) calls the push button
# "button" where 2.46 (Debian 12) said "push-button"; the role itself (43) is the same, so it is named
# here by its value, as on either version it is one role.
def role(acc):
    r = acc.get_role()
    return "push-button" if r == Atspi.Role.PUSH_BUTTON else r.value_nick


def line(acc):
    text = f'{role(acc)} "{acc.get_name()}"'
    description = acc.get_description()
    if description:
        text += " — " + description.replace("\n", " / ")
    states = acc.get_state_set()
    said = [name for name, state in SAID_STATES if states.contains(state)]
    if said:
        text += " [" + ", ".join(said) + "]"
    return text


def table_rows(acc):
    table = acc.get_table_iface()
    rows, columns = table.get_n_rows(), table.get_n_columns()
    return [[table.get_accessible_at(r, c).get_name() for c in range(columns)] for r in range(rows)]


def tree_lines(acc, depth=0):
    # The client library keeps what it read; a new reading asks the program again.
    acc.clear_cache()
    out = ["  " * depth + line(acc)]
    if role(acc) == "table":
        rows = table_rows(acc)
        out[-1] += f" ({len(rows)} rows of {len(rows[0]) if rows else 0})"
        out += ["  " * (depth + 1) + "row: " + " | ".join(r) for r in rows]
        return out
    for child in children(acc):
        out += tree_lines(child, depth + 1)
    return out


def walk(acc):
    yield acc
    for child in children(acc):
        yield from walk(child)


def slide(app):
    tables = [a for a in walk(app) if role(a) == "table"]
    if not tables:
        fail("no table in the tree")
    rows = table_rows(tables[0])
    for r, row in enumerate(rows):
        for c, name in enumerate(row):
            if name == "blank":
                # Each arrow slides the tile on the far side of the blank towards it.
                for key, dr, dc in (("Left", 0, 1), ("Right", 0, -1), ("Up", 1, 0), ("Down", -1, 0)):
                    if 0 <= r + dr < len(rows) and 0 <= c + dc < len(row):
                        return f"{key} {rows[r + dr][c + dc]}"
    fail("no blank cell on the board")


def press(app, name):
    buttons = [a for a in walk(app) if role(a) == "push-button" and a.get_name() == name]
    if not buttons:
        fail(f"no push button called {name}")
    action = buttons[0].get_action_iface()
    names = [action.get_action_name(i) for i in range(action.get_n_actions())]
    if "click" not in names:
        fail(f"the button's actions are {names}, not click")
    if not action.do_action(names.index("click")):
        fail("the click action failed")


def listen(app, seconds):
    def heard(event):
        # The registry sends every application's events to every listener.
        if event.source.get_application().get_name() != app.get_name():
            return
        if event.type.startswith("object:announcement"):
            print("announcement:", event.any_data, flush=True)
        elif event.detail1:
            print("focused:", role(event.source), event.source.get_name(), flush=True)

    listener = Atspi.EventListener.new(heard)
    listener.register("object:announcement")
    listener.register("object:state-changed:focused")
    # A call the program answers: it has heard of the listener (the registry told it first) by then.
    children(app)[0].get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.timeout_add(int(seconds * 1000), loop.quit)
    loop.run()


def main():
    if len(sys.argv) < 3:
        fail(__doc__)
    program, command, args = sys.argv[1], sys.argv[2], sys.argv[3:]
    Atspi.init()
    app = find_app(program)
    if command == "tree":
        print("\n".join(tree_lines(app)))
    elif command == "wait":
        pattern = re.compile(args[0])
        deadline = time.monotonic() + 10
        while True:
            lines = tree_lines(app)
            if any(pattern.search(text) for text in lines):
                print("\n".join(lines))
                return
            if time.monotonic() > deadline:
                fail(f"no line matches {args[0]!r} in:\n" + "\n".join(lines))
            time.sleep(0.1)
    elif command == "slide":
        print(slide(app))
    elif command == "press":
        press(app, args[0])
    elif command == "listen":
        listen(app, float(args[0]))
    else:
        fail(f"unknown command {command}")


if __name__ == "__main__":
    main()
