#!/bin/sh
# Runs the commands of the guides for hosts as a new host would: every fenced ```sh block that
# follows a line `<!-- runs in CI -->` in README.md and LEEME.md, in order, each guide in a
# fresh home folder and a copy of the source tree, with the built program on PATH as quorbix.
# Fails when a block fails, when a marker is not followed by such a block, and when a guide does
# not end with a published standings page.
#
#   tests/tools/guide_commands_test.sh path-to-quorbix source-dir
set -eu
program="$(realpath "$1")"
source_dir="$(realpath "$2")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT INT TERM
failures=0

mkdir "$scratch/bin" "$scratch/tree"
ln -s "$program" "$scratch/bin/quorbix"
# The source tree as a clone has it: without build outputs or git's own folder.
tar -C "$source_dir" --exclude=./build --exclude=./.git --exclude=node_modules -cf - . |
  tar -C "$scratch/tree" -xf -

# The blocks of guide $1, each into its own file $2/block-N.sh; prints how many.
extract_blocks() {
  awk -v out="$2" '
    marked == 1 {
      if ($0 != "```sh") { print "a marker not followed by a ```sh block at line " NR > "/dev/stderr"; exit 2 }
      marked = 2; n++; file = out "/block-" n ".sh"; printf "" > file; next
    }
    marked == 2 { if ($0 == "```") { marked = 0; close(file) } else print > file; next }
    $0 == "<!-- runs in CI -->" { marked = 1 }
    END { if (marked) { print "a block without its end" > "/dev/stderr"; exit 2 } print n + 0 }
  ' "$1"
}

for guide in README.md LEEME.md; do
  home="$scratch/home-${guide%.md}"
  blocks="$scratch/blocks-${guide%.md}"
  mkdir "$home" "$blocks"
  if ! count="$(extract_blocks "$source_dir/$guide" "$blocks")"; then
    echo "FAIL $guide: its marked blocks cannot be read"
    failures=$((failures + 1))
    continue
  fi
  if [ "$count" -eq 0 ]; then
    echo "FAIL $guide: no block is marked to run"
    failures=$((failures + 1))
    continue
  fi
  n=1
  while [ "$n" -le "$count" ]; do
    block="$blocks/block-$n.sh"
    if (cd "$scratch/tree" && HOME="$home" PATH="$scratch/bin:$PATH" LC_ALL=C.UTF-8 NO_COLOR=1 \
      sh -e "$block") >"$scratch/output" 2>&1; then
      echo "ok   $guide, block $n"
    else
      echo "FAIL $guide, block $n (status $?):"
      sed 's/^/  | /' "$block"
      sed 's/^/  > /' "$scratch/output" | tail -n 20
      failures=$((failures + 1))
    fi
    n=$((n + 1))
  done
  # The path from nothing ends in a published standings page: the weekly script's, made with
  # its history, and the example game's.
  for page in "$home/publicado/orion/RESULT.HTML" "$home/publicado/ejemplo/RESULT.HTML"; do
    if head -n 1 "$page" 2>/dev/null | grep -q '^<!DOCTYPE html>'; then
      echo "ok   $guide: ${page#"$home"/} is published"
    else
      echo "FAIL $guide: no standings page ${page#"$home"/}"
      failures=$((failures + 1))
    fi
  done
  [ -s "$home/partidas/orion/HISTORIA.CSV" ] || {
    echo "FAIL $guide: the weekly run kept no history"
    failures=$((failures + 1))
  }
done

[ "$failures" -eq 0 ] || { echo "$failures failures"; exit 1; }
echo "every marked command of the guides ran"
