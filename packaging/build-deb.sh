#!/bin/sh
# Builds the Debian package quorbix_<version>_<arch>.deb: a Release build, stripped, installed
# under /usr, with its library dependencies found by dpkg-shlibdeps.
#
#   packaging/build-deb.sh            the package lands in build/deb/
#
# QUORBIX_DEB_BUILD_DIR chooses another build directory. The last line written is the
# package's path.
set -eu
cd "$(dirname "$0")/.."
build_dir="${QUORBIX_DEB_BUILD_DIR:-build/deb}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Debian packages the build needs: dpkg-dev for dpkg-shlibdeps and dpkg-buildflags, file for
# CPack to find the executables whose dependencies it asks for.
install_prerequisites() {
  missing=""
  for package in cmake make g++ dpkg-dev file; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing="$missing $package"
  done
  [ -z "$missing" ] && return 0
  if ! command -v apt-get >/dev/null 2>&1; then
    echo "build-deb.sh: please install:$missing" >&2
    exit 1
  fi
  echo "build-deb.sh: installing$missing" >&2
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq >&2
  # $missing is a list of package names: it is split on purpose.
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >&2
}

install_prerequisites

# Debian's hardening flags (fortified functions, full RELRO, PIE).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B "$build_dir" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUORBIX_BUILD_TESTS=OFF \
  -DQUORBIX_DEBIAN_LAYOUT=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build_dir" -j "$jobs" >&2
rm -f "$build_dir"/quorbix_*.deb
(cd "$build_dir" && cpack -G DEB) >&2
ls "$build_dir"/quorbix_*.deb
