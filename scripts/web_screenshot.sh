#!/usr/bin/env bash
# Takes the README's picture of a program's page in headless Chromium: docs/screenshots/web-PROGRAM.png.
# Usage: scripts/web_screenshot.sh [PROGRAM]   (picjigsaw by default; the site from `make web`)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
program="${1:-picjigsaw}"
exec /usr/bin/python3 - "$here" "$program" <<'PY'
import asyncio, base64, os, sys
here, program = sys.argv[1], sys.argv[2]
sys.path.insert(0, os.path.join(here, "tests", "web"))
import browser


async def main():
    with browser.serve(os.path.join(here, "build-web", "site")) as base:
        async with browser.chromium() as page:
            await page.open("%s/%s.html" % (base, program))
            size = await page.eval("({w: Math.ceil(document.querySelector('main').getBoundingClientRect().right),"
                                   " h: Math.ceil(document.querySelector('main').getBoundingClientRect().bottom)})")
            shot = await page.call("Page.captureScreenshot", format="png",
                                   clip={"x": 0, "y": 0, "width": min(size["w"], 760), "height": size["h"], "scale": 1})
    out = os.path.join(here, "docs", "screenshots", "web-%s.png" % program)
    with open(out, "wb") as f:
        f.write(base64.b64decode(shot["data"]))
    print(out)


asyncio.run(main())
PY
