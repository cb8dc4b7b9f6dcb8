#!/usr/bin/env bash
# The served page in a real browser (serve_session.mjs says what it checks):
# the distribution's Chromium, headless, driven by playwright-core, which
# scripts/test installs into tools/web (source scripts/lib.sh and run
# ensure_browser_tools to do it by hand).
#
# usage: serve_session.sh POCKETSIM OUT_DIR
# Exits 77 (skipped) when Chromium, Node.js or playwright-core is missing.
set -uo pipefail

POCKETSIM=$1
OUT=$2
HERE=$(cd "$(dirname "$0")" && pwd)
MODULES="$HERE/../../tools/web/node_modules"

skip() { echo "skipped: $*; scripts/test installs it (ensure_browser_tools in scripts/lib.sh)"; exit 77; }
CHROMIUM=$(command -v chromium) || skip "Chromium is not installed (Debian package chromium)"
command -v node >/dev/null || skip "Node.js is not installed (Debian package nodejs)"
[ -f "$MODULES/playwright-core/package.json" ] || skip "playwright-core is not in tools/web/node_modules"

rm -rf "$OUT"
mkdir -p "$OUT"
# Chromium keeps its profile and crash reports under HOME.
export HOME="$OUT/home"
mkdir -p "$HOME"
exec node "$HERE/serve_session.mjs" "$POCKETSIM" "$OUT" "$HERE/notes_contacts.scn" "$MODULES" "$CHROMIUM"
