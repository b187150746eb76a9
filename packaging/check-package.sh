#!/bin/sh
# Checks the install and the Debian package, so that a broken install fails CI:
#   1. builds the .deb (packaging/build-deb.sh), lists it and checks its main files;
#   2. extracts it into a temporary directory and runs the extracted program's help screen;
#   3. runs lintian on it when lintian is there (errors fail, warnings are shown);
#   4. installs a plain build with cmake --install into a temporary DESTDIR and checks the layout.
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
  ./usr/share/doc/quorbix/copyright \
  ./usr/share/doc/quorbix/changelog.gz
if grep -q quorbix_tests "$scratch/deb-paths.txt"; then fail "the package holds the test binary"; fi
case "$(basename "$deb")" in
  "quorbix_${version}_"*.deb) ;;
  *) fail "unexpected package name $(basename "$deb")" ;;
esac

dpkg-deb -x "$deb" "$scratch/deb-root"
expect_help_screen "$scratch/deb-root/usr/bin/quorbix" "$version"
echo "the extracted program shows its help screen"

if command -v mandoc >/dev/null 2>&1; then
  gzip -dc "$scratch/deb-root/usr/share/man/man1/quorbix.1.gz" >"$scratch/quorbix.1"
  mandoc -T lint -W warning "$scratch/quorbix.1" || fail "the manual page has warnings"
  echo "mandoc: the manual page is clean"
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
  ./share/doc/quorbix/README.md
if grep -q quorbix_tests "$scratch/install-paths.txt"; then fail "the install holds the test binary"; fi
expect_help_screen "$scratch/destdir$prefix/bin/quorbix" "$version"
echo "the installed program shows its help screen"

echo "check-package.sh: all checks passed"
