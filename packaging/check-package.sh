#!/bin/sh
# Checks the packages and the install, so that a broken or unclean package fails CI.
#
#   packaging/check-package.sh            the Debian package and the install rules:
#     1. builds the .deb (packaging/build-deb.sh), lists it and checks its main files;
#     2. extracts it into a temporary directory and runs the extracted program's help screen;
#     3. runs lintian on it when lintian is there (errors fail, warnings are shown);
#     4. installs a plain build with cmake --install into a temporary DESTDIR and checks the layout.
#   packaging/check-package.sh zip FILE   the Windows zip that tools/windows-build.sh zip made:
#     its files, the version resource and manifest of quorbix.exe, the texts' CR LF line ends.
#
# Every file a package holds is either built (the program, its manual page, the changelog, the
# texts for Windows) or a file git tracks, byte for byte; and the example game is exactly the
# files git tracks in examples/game, whatever runs of the program have written there.
# Build directories: QUORBIX_DEB_BUILD_DIR (build/deb) and QUORBIX_INSTALL_BUILD_DIR
# (build/install-check).
set -eu
cd "$(dirname "$0")/.."
install_build_dir="${QUORBIX_INSTALL_BUILD_DIR:-build/install-check}"
jobs="$(nproc 2>/dev/null || echo 2)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT INT TERM

fail() {
  echo "check-package.sh: $*" >&2
  exit 1
}

# The file list of a package or an install tree must hold each of the given paths.
expect_paths() {
  listing="$1"
  shift
  for path in "$@"; do
    grep -qx "$path" "$listing" || fail "missing $path"
  done
}

# The help screen of an installed program: status 0 and the product label with the version.
expect_help_screen() {
  program="$1"
  version="$2"
  status=0
  NO_COLOR=1 "$program" "/?" >"$scratch/help.txt" 2>&1 || status=$?
  [ "$status" -eq 0 ] || fail "$program /? ended with status $status"
  grep -q "Quorbix $version" "$scratch/help.txt" || fail "$program /? does not show Quorbix $version"
}

# Every file under the root directory $1 is one of the built files (the paths after $3) or,
# below the documentation directory $2, a file git tracks, unchanged; every file git tracks in
# examples/game is there. Paths start with "./".
expect_built_or_tracked() {
  root="$1" docdir="$2"
  shift 2
  if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "not a git work tree: the check for files that git does not track is skipped"
    return 0
  fi
  (cd "$root" && find . -type f | sort) >"$scratch/packaged.txt"
  while IFS= read -r path; do
    built=no
    for file in "$@"; do
      [ "$path" = "$file" ] && built=yes
    done
    [ "$built" = yes ] && continue
    case "$path" in
      "$docdir"/copyright) source=packaging/copyright ;;
      "$docdir"/*) source="${path#"$docdir"/}" ;;
      *) fail "$path is neither built nor a file of the source tree" ;;
    esac
    git ls-files --error-unmatch -- "$source" >/dev/null 2>&1 || fail "$path is not in git ($source)"
    cmp -s "$root/$path" "$source" || fail "$path differs from $source"
  done <"$scratch/packaged.txt"
  git ls-files examples/game >"$scratch/tracked-example.txt"
  while IFS= read -r source; do
    [ -f "$root/$docdir/$source" ] || fail "$docdir/$source is missing"
  done <"$scratch/tracked-example.txt"
  echo "every packaged file is built or tracked by git; the example game is complete"
}

# The Windows zip $1: its folder, the built files and the tracked ones, quorbix.exe's
# resources, and texts that Windows editors read as written.
check_zip() {
  zip="$1"
  [ -f "$zip" ] || fail "no such zip: $zip"
  folder="$(basename "$zip" .zip)"
  version="${folder#quorbix-}"
  version="${version%-windows-x86_64}"
  echo "== Windows zip $zip (version $version)"
  zip="$(realpath "$zip")"
  cmake -E tar tvf "$zip"
  mkdir "$scratch/zip"
  (cd "$scratch/zip" && cmake -E tar xf "$zip")
  [ "$(ls "$scratch/zip")" = "$folder" ] || fail "the zip does not hold just the folder $folder"
  root="$scratch/zip/$folder"
  texts="./LEAME.TXT ./README.TXT ./LICENSE.TXT ./README.md ./LEEME.md ./doc/reference.md"
  # shellcheck disable=SC2086 # the list of texts is split on purpose
  expect_built_or_tracked "$root" . ./quorbix.exe $texts
  # shellcheck disable=SC2086
  expect_paths "$scratch/packaged.txt" ./quorbix.exe $texts

  # The version resource carries the version as text; the manifest asks for long paths.
  strings -el -n 3 "$root/quorbix.exe" >"$scratch/exe-strings.txt"
  for text in ProductVersion FileVersion "$version" "Quorbix"; do
    grep -qx "$text" "$scratch/exe-strings.txt" || fail "quorbix.exe has no version resource with $text"
  done
  strings "$root/quorbix.exe" | grep -q "<longPathAware" || fail "quorbix.exe has no long-path manifest"
  echo "quorbix.exe has its version resource ($version) and its manifest"

  # LEAME.TXT and README.TXT: UTF-8 with a byte-order mark and CR LF lines; LICENSE.TXT is
  # LICENSE with CR LF, and the guides are the repository's with CR LF.
  for text in LEAME.TXT README.TXT; do
    [ "$(head -c 3 "$root/$text" | od -An -tx1 | tr -d ' ')" = efbbbf ] ||
      fail "$text does not begin with a UTF-8 byte-order mark"
    grep -q "Quorbix $version" "$root/$text" || fail "$text does not name Quorbix $version"
  done
  for text in LEAME.TXT README.TXT LICENSE.TXT README.md LEEME.md doc/reference.md; do
    [ "$(grep -c "$(printf '\r')\$" "$root/$text")" -eq "$(wc -l <"$root/$text")" ] ||
      fail "$text has lines without CR LF"
  done
  tr -d '\r' <"$root/LICENSE.TXT" | cmp -s - LICENSE || fail "LICENSE.TXT is not LICENSE"
  for guide in README.md LEEME.md doc/reference.md; do
    tr -d '\r' <"$root/$guide" | cmp -s - "$guide" || fail "the zip's $guide is not $guide"
  done
  echo "LEAME.TXT, README.TXT, LICENSE.TXT and the guides have CR LF lines; LEAME.TXT and README.TXT are UTF-8 with a byte-order mark"
  echo "check-package.sh: all checks of the zip passed"
}

case "${1:-}" in
  "") ;;
  zip)
    [ $# -eq 2 ] || fail "usage: packaging/check-package.sh zip FILE"
    check_zip "$2"
    exit 0
    ;;
  *) fail "usage: packaging/check-package.sh [zip FILE]" ;;
esac

echo "== Debian package"
deb="$(packaging/build-deb.sh | tail -n 1)"
[ -f "$deb" ] || fail "no package was built"
version="$(dpkg-deb -f "$deb" Version)"
echo "$deb (version $version)"
dpkg-deb -c "$deb" | tee "$scratch/deb-contents.txt"
awk '{ print $NF }' "$scratch/deb-contents.txt" >"$scratch/deb-paths.txt"
expect_paths "$scratch/deb-paths.txt" \
  ./usr/bin/quorbix \
  ./usr/share/man/man1/quorbix.1.gz \
  ./usr/share/man/es/man1/quorbix.1.gz \
  ./usr/share/doc/quorbix/README.md \
  ./usr/share/doc/quorbix/LEEME.md \
  ./usr/share/doc/quorbix/doc/reference.md \
  ./usr/share/doc/quorbix/copyright \
  ./usr/share/doc/quorbix/changelog.gz
if grep -q quorbix_tests "$scratch/deb-paths.txt"; then fail "the package holds the test binary"; fi
case "$(basename "$deb")" in
  "quorbix_${version}_"*.deb) ;;
  *) fail "unexpected package name $(basename "$deb")" ;;
esac

dpkg-deb -x "$deb" "$scratch/deb-root"
expect_built_or_tracked "$scratch/deb-root" ./usr/share/doc/quorbix \
  ./usr/bin/quorbix ./usr/share/man/man1/quorbix.1.gz ./usr/share/man/es/man1/quorbix.1.gz \
  ./usr/share/doc/quorbix/changelog.gz
expect_help_screen "$scratch/deb-root/usr/bin/quorbix" "$version"
echo "the extracted program shows its help screen"

# The English page is the default, the Spanish one where man looks for a Spanish locale.
gzip -dc "$scratch/deb-root/usr/share/man/man1/quorbix.1.gz" | grep -q '^\.SH SYNOPSIS' ||
  fail "man1/quorbix.1.gz is not the English manual page"
gzip -dc "$scratch/deb-root/usr/share/man/es/man1/quorbix.1.gz" | grep -q '^\.SH SINOPSIS' ||
  fail "es/man1/quorbix.1.gz is not the Spanish manual page"
if command -v mandoc >/dev/null 2>&1; then
  for page in man1 es/man1; do
    gzip -dc "$scratch/deb-root/usr/share/man/$page/quorbix.1.gz" >"$scratch/quorbix.1"
    mandoc -T lint -W warning "$scratch/quorbix.1" || fail "the manual page in $page has warnings"
  done
  echo "mandoc: both manual pages are clean"
fi

if command -v lintian >/dev/null 2>&1; then
  lintian --fail-on error "$deb" || fail "lintian reports errors"
  echo "lintian: no errors"
else
  echo "lintian is not installed: skipped"
fi

echo "== cmake --install into a temporary DESTDIR"
cmake -S . -B "$install_build_dir" -DCMAKE_BUILD_TYPE=Release -DQUORBIX_BUILD_TESTS=OFF >/dev/null
cmake --build "$install_build_dir" -j "$jobs" >/dev/null
DESTDIR="$scratch/destdir" cmake --install "$install_build_dir" >/dev/null
prefix="$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$install_build_dir/CMakeCache.txt")"
(cd "$scratch/destdir$prefix" && find . -type f | sort) | tee "$scratch/install-paths.txt"
expect_paths "$scratch/install-paths.txt" \
  ./bin/quorbix \
  ./share/man/man1/quorbix.1 \
  ./share/man/es/man1/quorbix.1 \
  ./share/doc/quorbix/README.md \
  ./share/doc/quorbix/LEEME.md \
  ./share/doc/quorbix/doc/reference.md
if grep -q quorbix_tests "$scratch/install-paths.txt"; then fail "the install holds the test binary"; fi
expect_built_or_tracked "$scratch/destdir$prefix" ./share/doc/quorbix ./bin/quorbix \
  ./share/man/man1/quorbix.1 ./share/man/es/man1/quorbix.1
expect_help_screen "$scratch/destdir$prefix/bin/quorbix" "$version"
echo "the installed program shows its help screen"

echo "check-package.sh: all checks passed"
