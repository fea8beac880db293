#!/usr/bin/env python3
"""Writes messages.js, the web pages' catalogues: for each LANGUAGE.po given, the translations of the
texts the pages themselves show (those whose references name a file under web/, or a program's
program.cmake, which holds its page's title), as
window.tkMessages = {"sk": {"English text": "translation", ...}, ...}.

Usage: web_messages.py OUTPUT.js LANGUAGE.po...

Fuzzy and untranslated entries are left out, so the page shows those texts as written.
"""
import json
import os
import re
import sys

# The references of the pages' own texts.
PAGE_TEXT = re.compile(r'^(web/|programs/[^/]+/program\.cmake$)')


def unquote(s):
    """The text of one quoted .po string."""
    return json.loads(s.replace('\\t', '\t')) if s.startswith('"') else ''


def entries(path):
    """Yields (references, flags, msgid, msgstr) of each entry of a .po file."""
    refs, flags, field, parts = [], [], None, {}
    def done():
        if 'msgid' in parts:
            yield refs, flags, ''.join(parts['msgid']), ''.join(parts.get('msgstr', []))
    for line in open(path, encoding='utf-8').read().splitlines() + ['']:
        line = line.strip()
        if not line:
            yield from done()
            refs, flags, field, parts = [], [], None, {}
        elif line.startswith('#:'):
            refs += line[2:].split()
        elif line.startswith('#,'):
            flags += [f.strip() for f in line[2:].split(',')]
        elif line.startswith('#'):
            continue
        elif line.startswith('"'):
            parts[field].append(unquote(line))
        else:
            field, _, value = line.partition(' ')
            parts[field] = [unquote(value)]


def main():
    out, pos = sys.argv[1], sys.argv[2:]
    catalogues = {}
    for po in pos:
        language = os.path.splitext(os.path.basename(po))[0]
        catalogues[language] = {
            msgid: msgstr for refs, flags, msgid, msgstr in entries(po)
            if msgid and msgstr and 'fuzzy' not in flags and any(PAGE_TEXT.match(r) for r in refs)}
    with open(out, 'w', encoding='utf-8') as f:
        f.write('// Made by po/web_messages.py from po/*.po: the pages\' own texts in each language.\n')
        f.write('window.tkMessages = %s;\n' % json.dumps(catalogues, ensure_ascii=False, sort_keys=True,
                                                         separators=(',', ':')))


if __name__ == '__main__':
    main()
