#!/usr/bin/env bash
# Serves the browser build's site (build-web/site) on 127.0.0.1 for a look: `make web-serve [PORT=8000]`.
set -euo pipefail
cd "$(dirname "$0")/../build-web/site"
port=${1:-8000}
echo "Serving the site at http://127.0.0.1:$port/ (Ctrl-C stops)"
exec python3 - "$port" <<'PY'
import http.server, sys
class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}
http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler).serve_forever()
PY
