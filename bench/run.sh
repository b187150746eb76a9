#!/usr/bin/env bash
# Times whole runs against the floor (the least any program doing this job must do: read every
# input whole, write the report's bytes to a new file and rename it over the old report, write
# the console text) and against cat of the same input files.
#
# Usage: bench/run.sh [--floor FLOOR.C] [--rounds N] [--cpu C] [path-to-quorbix]
#   path-to-quorbix  default build/dev/quorbix
#   --floor FLOOR.C  the floor's C source, built here with cc -O2; default ../shared/bench/floor.c
#                    beside the repository (QUORBIX_FLOOR in the environment works too)
#   --rounds N       rounds of alternation, default 10; each round times every command of a case
#                    3 times in turn, so a median is taken over 3 x N runs (at least 30)
#   --cpu C          run everything on CPU C only (taskset), which steadies the timings of a
#                    shared or virtual machine
# Needs python3, cc and hyperfine. Runs with NO_COLOR=1, standard output to /dev/null.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
floor_source="${QUORBIX_FLOOR:-$here/../../shared/bench/floor.c}"
rounds=10
cpu=""
quorbix="$here/../build/dev/quorbix"
while (($#)); do
  case "$1" in
    --floor) floor_source="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --cpu) cpu="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) quorbix="$1"; shift ;;
  esac
done
((rounds * 3 >= 30)) || { echo "--rounds must be at least 10 (30 runs of each command)" >&2; exit 2; }
[[ -x "$quorbix" ]] || { echo "no executable at $quorbix (build first, or give its path)" >&2; exit 1; }
[[ -f "$floor_source" ]] || { echo "no floor source at $floor_source (give it with --floor)" >&2; exit 1; }
quorbix="$(realpath "$quorbix")"
if [[ -n "$cpu" ]]; then
  command -v taskset >/dev/null || { echo "--cpu needs taskset (util-linux)" >&2; exit 1; }
  exec taskset -c "$cpu" "$0" --floor "$floor_source" --rounds "$rounds" "$quorbix"
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/floor" "$floor_source"
# The program runs from a copy made now, as the floor is built now: on this machine a file
# written minutes ago starts faster than one written hours ago (a tenth of a millisecond for the
# help screen), and both must be of an age.
cp "$quorbix" "$work/quorbix"
quorbix="$work/quorbix"
cc -O2 -o "$work/replace_together" "$here/replace_together.c"
python3 "$here/make_games.py" "$work"
cd "$work"
export NO_COLOR=1

# Times the named commands ("name=command" words, the first the program) in turn: each round
# runs every command 3 times, the next command follows, and the rounds repeat, so that a
# change of machine load falls on all of them alike. Prints the median wall time of each
# command and the program's ratio to each of the others.
# The label names the case in the output, the tag its files; a command with exit status 99
# expected says so as "!name=command".
alternate() {
  local label="$1" tag="$2"; shift 2
  local args=() entry name round
  for entry in "$@"; do
    name="${entry%%=*}"
    # Each command must work before it is timed: a failing command would time its failure.
    if [[ "$name" == !* ]]; then
      name="${name#!}"
      ${entry#*=} >/dev/null 2>&1 && { echo "$name was expected to fail" >&2; exit 1; }
    else
      ${entry#*=} >/dev/null || { echo "$name failed: ${entry#*=}" >&2; exit 1; }
    fi
    args+=(--command-name "$name" "${entry#*=}")
  done
  for ((round = 0; round < rounds; ++round)); do
    # Warnings go to a log that is shown only when hyperfine fails.
    hyperfine --shell=none --style=none --warmup 2 --runs 3 --ignore-failure \
      --export-json "$tag.$round.json" "${args[@]}" 2>"$work/hyperfine.log" ||
      { cat "$work/hyperfine.log" >&2; exit 1; }
  done
  python3 - "$label" "$tag" "$rounds" <<'PY'
import json, statistics, sys
label, tag, rounds = sys.argv[1], sys.argv[2], int(sys.argv[3])
times = {}
for r in range(rounds):
    for result in json.load(open(f"{tag}.{r}.json"))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
names = list(times)
medians = {name: statistics.median(times[name]) * 1000 for name in names}
program = names[0]
parts = [f"{program} {medians[program]:.2f} ms"]
for other in names[1:]:
    parts.append(f"{other} {medians[other]:.2f} ms (ratio {medians[program] / medians[other]:.2f})")
print(f"{label}: " + ", ".join(parts) + f"; median of {len(times[program])} runs each")
PY
}

# A run on a game: the program's own report and console text, taken once, are what the floor
# writes. The command line is upper-cased, so the game directory is named in capitals.
measure_game() {
  local label="$1" tag="$2" game="$3" report="$4" program="$5"; shift 5
  local inputs=("$game/QUORBIX.INI" "$game/XYPLAN.DAT" "$game"/PDATA*.DAT "$game"/GEN*.DAT)
  rm -f "$game/$report"
  "$quorbix" "$game" "$@" >"$tag.console" || true
  if [[ -f "$game/$report" ]]; then cp "$game/$report" "$tag.report"; else : >"$tag.report"; fi
  alternate "$label" "$tag" \
    "$program=$quorbix $game $*" \
    "floor=$work/floor $game/$report $tag.report $tag.console ${inputs[*]}" \
    "cat=cat ${inputs[*]}"
}

measure_game "Worst legal game, text report" worst-text WORST RESULT.TXT quorbix
measure_game "Worst legal game, HTML report" worst-html WORST RESULT.HTM quorbix /HTML
# The highest sector 32000 has no row in the counts table: that run ends with error 99 after
# the census and writes no report, so the floor's report is empty there.
measure_game "One rectangle numbered 32000, no planet in it" high HIGH RESULT.TXT '!quorbix'
# The help screen reads nothing; its floor writes the help text and an empty report.
"$quorbix" '/?' >help.console
: >help.report
alternate "Help screen" help "quorbix=$quorbix /?" "floor=$work/floor help.out help.report help.console"
# The share of an extra output (the star-map picture, the standings page): the worst game with
# its option against the same run without it, alternated like the rest. The target is at most a
# tenth of the whole run. The output is a second file replaced safely, which costs any program
# something (ext4, for one, starts writing a file renamed over another at once): the floor
# writing the output's bytes over an old copy, against the floor writing an empty file (and the
# same bytes as console text, so that both read and write them), is that least cost.
: >empty.sample
measure_share() {
  local what="$1" tag="$2" option="$3" committed="$4"; shift 4
  local floors=() k=0 file samples=()
  "$quorbix" WORST "$option" >/dev/null
  # One floor command for each of the output's files (the standings page writes the page, this
  # turn's page of the archive and the archive's index).
  for file in "$@"; do
    cp "WORST/$file" "$tag.$k.sample"
    floors+=("floor-output-$k=$work/floor $tag.$k.out $tag.$k.sample empty.sample")
    k=$((k + 1))
  done
  # The files the run puts in place together, the report among them (those it rewrites on every
  # run: the archive's index only changes with its turns): replaced one by one, and all or none.
  for file in $committed; do samples+=("$work/WORST/$file"); done
  mkdir -p "$tag.apart" "$tag.together"
  "$work/replace_together" apart "$tag.together" "${samples[@]}"
  alternate "Worst legal game with $option, against without" "$tag" \
    "with=$quorbix WORST $option" "quorbix=$quorbix WORST" "${floors[@]}" \
    "floor-empty=$work/floor empty.out empty.sample $tag.0.sample" \
    "apart=$work/replace_together apart $tag.apart ${samples[*]}" \
    "together=$work/replace_together together $tag.together ${samples[*]}"
  python3 - "$rounds" "$what" "$tag" "$option" <<'PY'
import json, statistics, sys
rounds, what, tag, option = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
times = {}
for r in range(rounds):
    for result in json.load(open(f"{tag}.{r}.json"))["results"]:
        times.setdefault(result["command"], []).extend(result["times"])
median = {name: statistics.median(t) * 1000 for name, t in times.items()}
extra = median["with"] - median["quorbix"]
# Replacing each file of its bytes, beyond replacing an empty file, summed over its files.
outputs = [name for name in median if name.startswith("floor-output-")]
replacing = sum(median[name] - median["floor-empty"] for name in outputs)
making = (extra - replacing) / median["with"] * 100
print(f"The {what} costs {extra:.2f} ms, {extra / median['with'] * 100:.1f} % of the run with "
      f"{option}; replacing {len(outputs)} file(s) of its bytes costs the floor {replacing:.2f} ms, "
      f"so making it costs {making:.1f} %")
# A run of one output renames it in place; one of several puts them in place all or none, which
# costs any program a record and a backup of each old file beyond the renames.
together = median["together"] - median["apart"]
print(f"  Of that, replacing the run's files all or none rather than one by one costs the least "
      f"program {together:.2f} ms, {together / median['with'] * 100:.1f} % of the run; beyond "
      f"it, making the {what} costs {making - together / median['with'] * 100:.1f} %")
PY
}
measure_share picture picture /SVG "RESULT.TXT RESULT.SVG" RESULT.SVG
# The worst game's turn is 42: the archive holds its page and the index.
measure_share "standings page" page /WEB "RESULT.TXT RESULT-0042.HTML RESULT.HTML" \
  RESULT.HTML RESULT-0042.HTML RESULT-TURNOS.HTML
echo "($(nproc --all) cores, $(nproc) used)"
