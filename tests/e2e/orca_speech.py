#!/usr/bin/python3
"""What Orca spoke, read from its --debug-file: one utterance a line, in the order spoken.

Usage: orca_speech.py LOG [FROM]   prints the utterances from number FROM on (0: all)
       orca_speech.py LOG count    prints how many utterances the log holds so far

Orca writes one line for each string it hands to its speech server (or would hand, with none):
    HH:MM:SS.ffffff - SPEECH OUTPUT: 'Form1 frame.'{'established': False}
    HH:MM:SS.ffffff - SPEECH OUTPUT: 'space ' {'established': False}
    HH:MM:SS.ffffff - SPEECH OUTPUT: 'Tile 9 slid left.' voice=system {...}   (Orca 43)
    HH:MM:SS.ffffff - SPEECH OUTPUT: 'Tile 9 slid left.' None                  (Orca 48, no voice)
A text that holds a line break goes on in the next lines, indented.
The text is what lies between the first quote after the marker and the last quote before the voice's
description (which may hold quotes of its own). A line marked so but in no such form is an error, so
that another version's form fails the tests rather than passing as silence.
"""
import re
import sys

MARK = "SPEECH OUTPUT: '"
# The end of the text: a quote, optionally a voice's name, then the voice ({...}) or the line's end.
TAIL = re.compile(r"'(?: voice=\S+)?\s*(?:\{.*\}|None|)\s*$")


def utterances(path):
    said = []
    with open(path, encoding="utf-8", errors="replace") as log:
        lines = log.read().split("\n")
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        start = line.find(MARK)
        if start < 0:
            continue
        rest = line[start + len(MARK):]
        # A text with a line break goes on in the lines after it, each indented by Orca.
        while TAIL.search(rest) is None and i < len(lines) and lines[i].startswith(" "):
            rest += " " + lines[i].strip()
            i += 1
        end = TAIL.search(rest)
        if end is None:
            if i >= len(lines):
                break  # the last line, still being written
            sys.exit(f"orca_speech.py: a speech line in a form not understood: {line.strip()}")
        said.append(rest[: end.start()])
    return said


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    said = utterances(sys.argv[1])
    if len(sys.argv) == 3 and sys.argv[2] == "count":
        print(len(said))
        return
    first = int(sys.argv[2]) if len(sys.argv) == 3 else 0
    for text in said[first:]:
        print(" ".join(text.split()))


if __name__ == "__main__":
    main()
