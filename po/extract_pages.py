#!/usr/bin/env python3
"""Writes a .pot of the web pages' own texts to standard output.

Usage: extract_pages.py WEB_DIR PROGRAMS_DIR

A text to translate is the content of an element marked data-tr (its markup included, whitespace runs
taken as one space; no element of the same name may be nested inside it), or the value of the
attribute an element names in data-tr-attr. The page titles are the PAGE_TITLE facts of the programs
of PROGRAMS_DIR/list (PROGRAMS_DIR/<program>/program.cmake), which the template puts in its data-tr
title and heading. web/l10n.js looks the texts up the same way.
"""
import os
import re
import sys

ELEMENT = re.compile(r'<(\w+)((?:\s[^>]*)?\sdata-tr(?:\s[^>]*)?)>(.*?)</\1>', re.S)
ATTRIBUTE = re.compile(r'<\w+[^>]*\sdata-tr-attr="(\w+)"[^>]*>', re.S)
TITLE = re.compile(r'^set\(PAGE_TITLE "(.*)"\)$', re.M)


def normalised(text):
    return ' '.join(text.split())


def quoted(text):
    return '"' + text.replace('\\', '\\\\').replace('"', '\\"') + '"'


def main():
    web, programs = sys.argv[1], sys.argv[2]
    found = {}  # text -> references, in the order first met
    def add(text, path):
        if path not in found.setdefault(text, []):
            found[text].append(path)
    for name in ('program.html.in', 'index.html'):
        path = os.path.join(web, name)
        source = open(path, encoding='utf-8').read()
        rel = 'web/' + name
        for m in ELEMENT.finditer(source):
            if '@' not in m.group(3):
                add(normalised(m.group(3)), rel)
        for m in ATTRIBUTE.finditer(source):
            value = re.search(r'\s%s="([^"]*)"' % m.group(1), m.group(0))
            if value:
                add(normalised(value.group(1)), rel)
    names = [line for line in open(os.path.join(programs, 'list'), encoding='utf-8').read().splitlines()
             if line and not line.startswith('#')]
    for name in names:
        rel = 'programs/%s/program.cmake' % name
        for m in TITLE.finditer(open(os.path.join(programs, name, 'program.cmake'), encoding='utf-8').read()):
            add(m.group(1), rel)
    out = ['msgid ""', 'msgstr ""', '"Content-Type: text/plain; charset=UTF-8\\n"', '']
    for text, refs in found.items():
        out += ['#: ' + ' '.join(refs), 'msgid ' + quoted(text), 'msgstr ""', '']
    sys.stdout.write('\n'.join(out))


if __name__ == '__main__':
    main()
