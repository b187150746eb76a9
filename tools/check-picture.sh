#!/usr/bin/env bash
# Renders the example game's star-map picture with a real SVG renderer (librsvg's rsvg-convert)
# and fails when the renderer rejects it or draws nothing.
#
#   tools/check-picture.sh           uses the dev preset; QUORBIX_PRESET chooses another
#   tools/check-picture.sh --doc     also renews doc/example-map.png (800 pixels, via pngquant)
set -euo pipefail
cd "$(dirname "$0")/.."
packages=(librsvg2-bin)
[[ "${1:-}" == "--doc" ]] && packages+=(pngquant)
tools/install-packages.sh "${packages[@]}"
preset="${QUORBIX_PRESET:-dev}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" --target quorbix -j "$(nproc)" >/dev/null
quorbix="$(pwd)/build/$preset/quorbix"
# The race colours stay distinct for the common colour blindnesses.
python3 tools/check-palette.py

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp -r examples/game "$work/game"
(cd "$work" && NO_COLOR=1 "$quorbix" game /SVG >/dev/null)
# librsvg reports an unparsable or invalid document on standard error with a failure status.
rsvg-convert --format png --output "$work/map.png" "$work/game/RESULT.SVG"
[[ "$(head -c 8 "$work/map.png" | od -An -tx1 | tr -d ' \n')" == "89504e470d0a1a0a" ]] ||
  { echo "rsvg-convert wrote no PNG" >&2; exit 1; }
# A picture that renders as one flat colour would pass the renderer and still be wrong.
[[ "$(stat -c %s "$work/map.png")" -gt 20000 ]] || { echo "the rendered map is nearly empty" >&2; exit 1; }
echo "the example game's picture renders: $(stat -c %s "$work/map.png") bytes of PNG"
if [[ "${1:-}" == "--doc" ]]; then
  rsvg-convert --width 800 --output "$work/doc.png" "$work/game/RESULT.SVG"
  pngquant --quality 60-85 --speed 1 --force --output doc/example-map.png "$work/doc.png"
  echo "renewed doc/example-map.png"
fi
