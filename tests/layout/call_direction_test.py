#!/usr/bin/env python3
"""The ui layer's compiled units call each other in one direction only.

Usage: call_direction_test.py LIBRARY SOURCES. LIBRARY is the toolkit's static library, SOURCES the
toolkit's list of sources (toolkit/sources.cmake); the members built from the ui/ files it names are
the units (ui/form.cpp gives the member "form.cpp.o", unit "form"). Unit A calls unit B
when A uses a symbol B defines (a function, a variable, a vtable). Calls through an interface's
virtual functions name no symbol of the unit behind it: a form that calls its host leaves no trace,
and that is the point, since the form knows only the interface. Prints each circle of calls and exits
1, else prints the calls and exits 0.
"""
import collections
import pathlib
import re
import subprocess
import sys

library = sys.argv[1]
ui_sources = set(re.findall(r"\bui/([A-Za-z0-9_]+)\.cpp\b", pathlib.Path(sys.argv[2]).read_text()))
if not ui_sources:
    sys.exit(f"no ui/ sources named in {sys.argv[2]}")


def symbols(args):
    """Member name -> symbols, from `nm -A -P` over the library."""
    out = subprocess.run(["nm", "-A", "-P", *args, library], capture_output=True, text=True, check=True).stdout
    found = collections.defaultdict(set)
    for line in out.splitlines():
        # "lib.a[member.o]: symbol TYPE ..." (binutils) or "lib.a:member.o: symbol TYPE ..."
        where, _, rest = line.partition(": ")
        member = where.rsplit("[", 1)[-1].rstrip("]") if "[" in where else where.rsplit(":", 1)[-1]
        fields = rest.split()
        if len(fields) >= 2:
            found[member].add((fields[0], fields[1]))
    return found


members = subprocess.run(["ar", "t", library], capture_output=True, text=True, check=True).stdout.split()
defined = symbols(["--defined-only"])
undefined = symbols(["-u"])


def unit(member):
    return member.split(".")[0]


units = {m for m in members if unit(m) in ui_sources}
if {unit(m) for m in units} != ui_sources:
    sys.exit(f"not in {library}: {', '.join(sorted(ui_sources - {unit(m) for m in units}))}")
owner = {}
for m in units:
    for name, kind in defined.get(m, ()):
        # Global definitions only: text, data, read-only data, bss, weak and unique symbols. Inline
        # functions and template instances (weak) are everyone's, so they make no call between units.
        if kind in "TDRBu":
            owner.setdefault(name, set()).add(unit(m))
calls = collections.defaultdict(set)
for m in units:
    for name, _ in undefined.get(m, ()):
        for o in owner.get(name, ()):
            if o != unit(m):
                calls[unit(m)].add(o)

# The application reaches the window loop by a plain call; if even that is not seen, nm's output was
# not read as this script expects, and an empty graph would pass for a clean one.
if "window_loop" not in calls["application"]:
    sys.exit("no call from application to window_loop found: nm's output was not understood")

circles = []
state = {}


def visit(name, path):
    state[name] = 1
    for d in sorted(calls[name]):
        if state.get(d) == 1:
            circles.append(path[path.index(d):] + [d])
        elif d not in state:
            visit(d, path + [d])
    state[name] = 2


for name in sorted({unit(m) for m in units}):
    if name not in state:
        visit(name, [name])
for c in circles:
    print("call circle: " + " -> ".join(c))
for name in sorted(calls):
    print(f"{name} -> {', '.join(sorted(calls[name]))}")
print(f"{len(units)} units, {sum(len(v) for v in calls.values())} calls, {len(circles)} circles")
sys.exit(1 if circles else 0)
