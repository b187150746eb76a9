#!/bin/sh
# Installs the Debian or Ubuntu packages named as arguments that are not installed yet, with
# apt-get, as root or through sudo. Messages go to standard error.
#
#   tools/install-packages.sh cmake g++ libgtest-dev
#
# When another apt-get or dpkg is running, it waits for it to finish (up to 10 minutes).
# Exit status:
#   0  every package named is installed (it was, or now is)
#   1  apt-get failed (a package it does not know, no network, a lock held too long)
#   3  packages are missing and cannot be installed from here: not root and no sudo that works,
#      or no apt-get; the message names the packages and the command to run as root
set -eu
me="install-packages.sh"
lock_wait=600

missing=""
for package in "$@"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing="$missing $package"
done
[ -z "$missing" ] && exit 0

# Says what to install and how, then ends with status 3. $1: why it cannot be done from here.
cannot_install() {
  {
    echo "$me: these packages are missing:$missing"
    echo "$me: $1"
    echo "Install them as root, then try again:"
    echo "  apt-get update && apt-get install --no-install-recommends$missing"
  } >&2
  exit 3
}

command -v apt-get >/dev/null 2>&1 || cannot_install "there is no apt-get here to install them with."

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || cannot_install "installing needs root, and sudo is not installed."
  # sudo without asking first; with a password only when someone is at a terminal to type it.
  if ! sudo -n true 2>/dev/null; then
    [ -t 0 ] || cannot_install "installing needs root, and sudo cannot be used without a password here."
    echo "$me: installing$missing needs root: sudo asks for your password" >&2
    sudo -v || cannot_install "installing needs root, and sudo refused."
  fi
  sudo="sudo"
fi

apt_get() {
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$lock_wait" \
    -o Dpkg::Use-Pty=0 "$@"
}

# apt-get waits for dpkg's lock, not for the lock of the package lists: wait for that one here.
update_package_lists() {
  waited=0
  until output="$(apt_get update -qq 2>&1)"; do
    case "$output" in
      */var/lib/apt/lists/lock*) ;;
      *) echo "$output" >&2; return 1 ;;
    esac
    [ "$waited" -lt "$lock_wait" ] || { echo "$output" >&2; return 1; }
    [ "$waited" -eq 0 ] && echo "$me: waiting for another apt-get to finish updating the package lists" >&2
    sleep 5
    waited=$((waited + 5))
  done
  [ -z "$output" ] || echo "$output" >&2
}

echo "$me: installing$missing" >&2
update_package_lists || exit 1
# $missing is a list of package names: it is split on purpose.
# shellcheck disable=SC2086
apt_get install -y -qq --no-install-recommends $missing >&2 || exit 1
