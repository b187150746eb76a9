#!/bin/sh
# Fails when a C++ file that git tracks is not formatted as .clang-format says, and names the
# files and the command that fixes them.
#
#   tools/check-format.sh          check
#   tools/check-format.sh --fix    format them in place
set -eu
cd "$(dirname "$0")/.."
tools/install-packages.sh clang-format
formatter="$(command -v clang-format-14 || command -v clang-format)"
files="$(git ls-files '*.cc' '*.h')"
if [ "${1:-}" = "--fix" ]; then
  # shellcheck disable=SC2086
  "$formatter" -i $files
  exit 0
fi
unformatted=""
for file in $files; do
  "$formatter" --dry-run -Werror "$file" >/dev/null 2>&1 || unformatted="$unformatted $file"
done
if [ -n "$unformatted" ]; then
  echo "not formatted:$unformatted" >&2
  echo "fix with: tools/check-format.sh --fix" >&2
  exit 1
fi
echo "format: every C++ file is formatted"
