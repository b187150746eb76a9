#!/usr/bin/env bash
# Builds the fuzz preset and runs every fuzz target for a bounded time, all at once.
#
#   fuzz/run.sh [seconds-per-target] [extra libFuzzer arguments...]
#
# Each target starts from a copy of its committed corpus in a temporary directory (the corpus
# in the repository is never written to) with a fixed seed, so a failure can be reproduced.
# An input that breaks a guarantee is kept as fuzz/artifacts/<target>-crash-<hash>; replay it
# with build/fuzz/fuzz/<target> <file>. Fails when any target fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
targets=(fuzz_configuration fuzz_game_data fuzz_command_tail fuzz_whole_run fuzz_commit_record)

# clang 14 with its sanitizer and libFuzzer runtime, from the Debian or Ubuntu packages.
tools/install-packages.sh cmake make clang libclang-rt-14-dev

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc 2>/dev/null || echo 2)" >/dev/null

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p fuzz/artifacts
pids=()
for target in "${targets[@]}"; do
  cp -r "fuzz/corpus/$target" "$work/$target"
  dictionary=()
  [ -f "fuzz/$target.dict" ] && dictionary=("-dict=fuzz/$target.dict")
  "build/fuzz/fuzz/$target" "$work/$target" "${dictionary[@]}" -seed=1 -max_total_time="$seconds" \
    -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="fuzz/artifacts/$target-" \
    "$@" >"$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "== $target: $(grep -E '^#[0-9]+.*DONE' "$work/$target.log" | tail -1)"
  else
    failed=1
    echo "== $target FAILED; its log ends:"
    tail -40 "$work/$target.log"
  fi
done
exit "$failed"
