#!/bin/sh
# Takes a screenshot of an HTML report in headless Chromium, to look at how a browser shows it
# (the accents written as references, the red completion marks).
# Usage: tools/screenshot_html.sh [page.htm] [shot.png]
# Needs Chromium (Debian: apt-get install --no-install-recommends chromium).
set -eu
page=${1:-tests/golden/example_game/RESULT.HTM}
shot=${2:-page.png}
profile=$(mktemp -d)
# Chromium refuses to start as root with its sandbox; other users keep it.
sandbox=""
[ "$(id -u)" -eq 0 ] && sandbox="--no-sandbox"
trap 'rm -rf "$profile"' EXIT
chromium --headless --disable-gpu $sandbox --disable-background-networking \
  --disable-component-update --disable-sync --no-first-run --user-data-dir="$profile" \
  --screenshot="$(realpath -m "$shot")" --window-size=1000,900 "file://$(realpath "$page")"
