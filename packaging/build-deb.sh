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
  tools/install-packages.sh cmake make g++ dpkg-dev file python3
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
