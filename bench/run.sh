#!/usr/bin/env bash
# Times whole runs on the two benchmark games against cat of the same input files.
# Usage: bench/run.sh [path-to-quorbix]   (default: build/dev/quorbix)
# Needs python3 and hyperfine.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
quorbix="${1:-$here/../build/dev/quorbix}"
[[ -x "$quorbix" ]] || { echo "no executable at $quorbix (build first, or give its path)" >&2; exit 1; }
quorbix="$(realpath "$quorbix")"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
python3 "$here/make_games.py" "$work"
cd "$work"

# Ratio of the mean time of a whole run to that of cat over the same input files.
measure() {
  local game="$1"; shift
  local inputs=("$game/QUORBIX.INI" "$game/XYPLAN.DAT" "$game"/PDATA*.DAT "$game"/GEN*.DAT)
  # The command line is upper-cased, so the game directory is named in capitals and relative.
  hyperfine --shell=none --warmup 5 --min-runs 30 "$@" --export-json "$game.json" \
    --command-name "quorbix $game" "$quorbix $game" \
    --command-name "cat $game" "cat ${inputs[*]}" >&2
  python3 - "$game.json" <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
run, cat = (results[name] for name in sorted(results, key=lambda n: not n.startswith("quorbix")))
print(f"{run * 1000:.2f} ms against {cat * 1000:.2f} ms: ratio {run / cat:.2f}")
PY
}

worst="$(measure WORST)"
# The highest sector 32000 has no row in the counts table: the report ends that run with
# error 99 after the census, so its exit status is not checked.
high="$(measure HIGH --ignore-failure)"
echo "Worst legal game (11 x 500 planets, 256 rectangles, highest sector 255): $worst"
echo "One rectangle numbered 32000, no planet in it: $high"

# The star-map picture's share: the worst game with /SVG against the same run without it. The
# target is at most a tenth of the whole run.
hyperfine --shell=none --warmup 5 --min-runs 30 --export-json picture.json \
  --command-name "quorbix WORST" "$quorbix WORST" \
  --command-name "quorbix WORST /SVG" "$quorbix WORST /SVG" >&2
python3 - picture.json <<'PY'
import json, sys
results = {r["command"]: r["mean"] for r in json.load(open(sys.argv[1]))["results"]}
plain, picture = results["quorbix WORST"], results["quorbix WORST /SVG"]
print(f"Worst legal game with /SVG: {picture * 1000:.2f} ms against {plain * 1000:.2f} ms: "
      f"the picture costs {(picture - plain) / picture * 100:.1f} % of the run")
PY
