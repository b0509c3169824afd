#!/usr/bin/env bash
# Runs a Win32 program under Wine with the project's prefix inside the build tree (or the one in
# WINEPREFIX). Used by CTest as the cross-compiling emulator and by the run and test scripts.
root=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
# Wine makes a new prefix in an empty folder, but a server started first needs the folder there.
mkdir -p "$WINEPREFIX"
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko download prompt in a new prefix; a crash ends the process instead of
# opening the debugger.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}mscoree,mshtml=;winedbg.exe=d"
export WINEARCH=win64
# "wine-run.sh wineserver -k" talks to the prefix's server, which is a Linux program.
if [ "${1:-}" = wineserver ]; then
  shift
  exec wineserver "$@"
fi
exec wine "$@"
