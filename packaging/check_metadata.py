#!/usr/bin/env python3
"""Checks the AppStream metainfo and desktop entries of an installed tree for what Debian 12's
appstreamcli does not ask for yet.

Usage: check_metadata.py ROOT [LANGUAGE...]

For each ROOT/usr/share/metainfo/*.metainfo.xml: the component id is the file's name and the name of
its desktop entry; a <developer id="..."> with a <name> and no developer_name; <supports> with the
keyboard; <requires> with a display_length; a gettext <translation> whose catalogue is installed;
<branding> with primary colours; a bug tracker URL on the homepage's host. Each desktop entry says
SingleMainWindow=true and has Name and Comment in each LANGUAGE (default: sk). Prints every problem
found and ends with status 1 when there is one.
"""
import glob
import os
import re
import sys
import xml.etree.ElementTree as ET
from urllib.parse import urlparse


def language_of(element):
    """The element's xml:lang (ElementTree names the attribute by its namespace: "{...}lang")."""
    return next((v for k, v in element.attrib.items() if k.endswith('}lang')), None)


def desktop_entry(path):
    """The keys of the [Desktop Entry] group."""
    keys, group = {}, None
    for line in open(path, encoding='utf-8'):
        line = line.rstrip('\n')
        if line.startswith('['):
            group = line
        elif group == '[Desktop Entry]' and '=' in line and not line.startswith('#'):
            key, _, value = line.partition('=')
            keys[key.strip()] = value.strip()
    return keys


def check_component(root, path, languages, problems):
    def problem(text):
        problems.append('%s: %s' % (os.path.basename(path), text))
    component = ET.parse(path).getroot()
    cid = (component.findtext('id') or '').strip()
    if os.path.basename(path) != cid + '.metainfo.xml':
        problem('the id "%s" is not the file\'s name' % cid)
    if component.find('developer_name') is not None:
        problem('has the deprecated developer_name')
    developer = component.find('developer')
    if developer is None or not developer.get('id'):
        problem('no <developer id="...">')
    elif not (developer.findtext('name') or '').strip():
        problem('the developer has no <name>')
    launchable = component.find("launchable[@type='desktop-id']")
    desktop = launchable.text.strip() if launchable is not None and launchable.text else ''
    if desktop != cid + '.desktop':
        problem('launches "%s", not %s.desktop' % (desktop, cid))
    controls = [c.text for c in component.findall('supports/control')]
    if 'keyboard' not in controls:
        problem('<supports> does not name the keyboard')
    length = component.find('requires/display_length')
    if length is None or not re.fullmatch(r'\d+|xsmall|small|medium|large|xlarge', (length.text or '').strip()):
        problem('no <requires><display_length>')
    translation = component.find("translation[@type='gettext']")
    domain = (translation.text or '').strip() if translation is not None else ''
    if not domain:
        problem('no <translation type="gettext">')
    else:
        for lang in languages:
            mo = os.path.join(root, 'usr/share/locale', lang, 'LC_MESSAGES', domain + '.mo')
            if not os.path.exists(mo):
                problem('the catalogue %s is not installed' % mo[len(root):])
    colours = component.findall("branding/color[@type='primary']")
    if not colours or not all(re.fullmatch(r'#[0-9a-fA-F]{6}', (c.text or '').strip()) for c in colours):
        problem('no <branding> with primary colours (#rrggbb)')
    homepage = component.findtext("url[@type='homepage']") or ''
    bugs = component.findtext("url[@type='bugtracker']") or ''
    if not bugs:
        problem('no bug tracker URL')
    elif urlparse(bugs).netloc != urlparse(homepage).netloc:
        problem('the bug tracker %s is not on the homepage\'s host %s' % (bugs, homepage))
    for lang in languages:
        if not any(language_of(e) == lang for e in component.findall('summary')):
            problem('no summary in %s' % lang)

    entry = os.path.join(root, 'usr/share/applications', desktop)
    if not os.path.exists(entry):
        problem('its desktop entry %s is not installed' % desktop)
        return
    keys = desktop_entry(entry)
    if keys.get('SingleMainWindow') != 'true':
        problems.append('%s: no SingleMainWindow=true' % desktop)
    for lang in languages:
        for key in ('Name', 'Comment'):
            if not keys.get('%s[%s]' % (key, lang)):
                problems.append('%s: no %s[%s]' % (desktop, key, lang))


def main():
    root = sys.argv[1]
    languages = sys.argv[2:] or ['sk']
    problems = []
    files = sorted(glob.glob(os.path.join(root, 'usr/share/metainfo/*.metainfo.xml')))
    if not files:
        problems.append('no metainfo in %s/usr/share/metainfo' % root)
    for path in files:
        check_component(root, path, languages, problems)
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
