#!/bin/sh
# Runs tools/install-packages.sh against stand-ins for id, dpkg-query, sudo and apt-get, found
# first on PATH, and checks its exit status, the apt-get commands it runs and what it says.
#
#   tests/tools/install_packages_test.sh tools/install-packages.sh
set -eu
script="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT INT TERM
failures=0

# A stand-in program: $1 its name, the rest its shell body.
stand_in() {
  program="$scratch/bin/$1"
  shift
  printf '#!/bin/sh\n%s\n' "$*" >"$program"
  chmod +x "$program"
}

# One case. $1 name; $2 user id; $3 installed (yes, no); $4 sudo (none, works, refuses);
# $5 apt-get (none, works, fails: installing fails, busy: the lists are locked once); $6 expected status;
# $7 the apt-get commands expected, one per line; $8 a text expected in the messages.
check() {
  name="$1" uid="$2" installed="$3" sudo="$4" apt="$5" status="$6" calls="$7" says="$8"
  rm -rf "$scratch/bin" "$scratch/calls" "$scratch/busy"
  mkdir "$scratch/bin"
  : >"$scratch/calls"
  for tool in grep env; do ln -s "$(command -v "$tool")" "$scratch/bin/$tool"; done
  stand_in id "echo $uid"
  stand_in sleep ":"
  if [ "$installed" = yes ]; then
    stand_in dpkg-query "printf 'install ok installed'"
  else
    stand_in dpkg-query "exit 1"
  fi
  case "$sudo" in
    none) ;;
    works) stand_in sudo 'case "$1" in -n|-v) exit 0 ;; esac; echo "sudo" >>"$CALLS"; exec "$@"' ;;
    refuses) stand_in sudo 'echo "sudo: a password is required" >&2; exit 1' ;;
  esac
  case "$apt" in
    none) ;;
    works) stand_in apt-get 'echo "apt-get $*" >>"$CALLS"' ;;
    fails) stand_in apt-get 'echo "apt-get $*" >>"$CALLS"
if [ "$*" = "${*%update -qq}" ]; then echo "E: Unable to locate package" >&2; exit 100; fi' ;;
    busy) stand_in apt-get 'echo "apt-get $*" >>"$CALLS"
if [ "$*" != "${*%update -qq}" ] && [ ! -f "$BUSY" ]; then
  : >"$BUSY"; echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 1 (apt-get)" >&2; exit 100
fi' ;;
  esac
  actual=0
  PATH="$scratch/bin" CALLS="$scratch/calls" BUSY="$scratch/busy" \
    /bin/sh "$script" cmake g++ </dev/null >"$scratch/out" 2>"$scratch/err" || actual=$?
  problem=""
  [ "$actual" = "$status" ] || problem="status $actual, expected $status"
  [ "$(cat "$scratch/calls")" = "$calls" ] || problem="$problem; apt-get calls: $(cat "$scratch/calls")"
  [ -s "$scratch/out" ] && problem="$problem; wrote to standard output"
  [ -z "$says" ] || grep -qF -- "$says" "$scratch/err" || problem="$problem; no \"$says\" in: $(cat "$scratch/err")"
  if [ -n "$problem" ]; then
    echo "FAIL $name: $problem"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

options="-o DPkg::Lock::Timeout=600 -o Dpkg::Use-Pty=0"
update="apt-get $options update -qq"
install="apt-get $options install -y -qq --no-install-recommends cmake g++"
as_root="  apt-get update && apt-get install --no-install-recommends cmake g++"

check "nothing missing" 1000 yes none none 0 "" ""
check "root installs" 0 no none works 0 "$update
$install" "installing cmake g++"
check "sudo installs" 1000 no works works 0 "sudo
$update
sudo
$install" "installing cmake g++"
check "no sudo" 1000 no none works 3 "" "$as_root"
check "sudo refuses" 1000 no refuses works 3 "" "$as_root"
check "no apt-get" 0 no none none 3 "" "$as_root"
check "apt-get fails" 0 no none fails 1 "$update
$install" "Unable to locate package"
check "lists locked" 0 no none busy 0 "$update
$update
$install" "waiting for another apt-get"

[ "$failures" -eq 0 ]
