#!/bin/sh
# Renews the example game's expected outputs (tests/golden/example_game) from the current build:
# the tests that compare against them write what the program now produces instead. Review the
# diff (git diff tests/golden) before committing it.
#
#   tools/update-golden.sh          uses the dev preset; QUORBIX_PRESET chooses another
set -eu
cd "$(dirname "$0")/.."
preset="${QUORBIX_PRESET:-dev}"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
QUORBIX_UPDATE_GOLDEN=1 ctest --preset "$preset" -R 'ExampleGame' --output-on-failure
git status --short tests/golden
