#!/usr/bin/env python3
"""The toolkit's facade headers and its ui layer form no include circle.

A unit is a name: the facade header tk/NAME.h and ui/NAME.{h,cpp} all belong to unit NAME. Unit A
depends on unit B when a file of A includes a header of B. The ui layer's units must depend on each
other in one direction only, so a press can be followed down through them without coming back up.
Prints each circle found and exits 1, or exits 0.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
facade = root / "toolkit/include/tk"
ui = root / "toolkit/src/ui"

units = {}  # unit name -> its files
for f in list(facade.glob("*.h")) + list(ui.glob("*.h")) + list(ui.glob("*.cpp")):
    units.setdefault(f.stem, []).append(f)

include = re.compile(r'#include\s+[<"](?:tk/|ui/)?([A-Za-z0-9_]+)\.h[>"]')
deps = {}
for name, files in units.items():
    found = set()
    for f in files:
        for line in f.read_text().splitlines():
            m = include.match(line.strip())
            # Only includes of the facade and the ui layer count: "ui/x.h", <tk/x.h> or "x.h" beside it.
            if m and ("ui/" in line or "tk/" in line or f.parent == facade) and m.group(1) in units:
                found.add(m.group(1))
    found.discard(name)
    deps[name] = sorted(found)

circles = []
state = {}  # 1 on the current path, 2 done


def visit(name, path):
    state[name] = 1
    for d in deps[name]:
        if state.get(d) == 1:
            circles.append(path[path.index(d):] + [d])
        elif d not in state:
            visit(d, path + [d])
    state[name] = 2


for name in sorted(units):
    if name not in state:
        visit(name, [name])

for c in circles:
    print("include circle: " + " -> ".join(c))
print(f"{len(units)} units, {sum(len(v) for v in deps.values())} dependencies, {len(circles)} circles")
sys.exit(1 if circles else 0)
