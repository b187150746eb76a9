#!/bin/sh
# Runs a Windows program under Wine quietly: the emulator CTest runs the cross-built tests with.
#
# WINEPREFIX defaults to a prefix of this user's in the temporary directory, made on first use.
# Start `wineserver -p` beforehand (tools/windows-build.sh does) so that each run does not wait
# for Wine's services to start and stop.
export LANG="${LANG:-C.UTF-8}"
export WINEDEBUG=-all
# No .NET or browser engine to install; no debugger, so that a crashing program fails.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
export WINEPREFIX="${WINEPREFIX:-${TMPDIR:-/tmp}/quorbix-wine-$(id -u)}"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
fi
exec wine "$@"
