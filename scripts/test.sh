#!/usr/bin/env bash
# Sets everything up, builds the presets and runs every test: natively, natively again under the
# address and undefined-behaviour sanitizers, then under Wine in a virtual display. Ends with one
# line of counts: "N passed, N failed". A C or C++ file that does not follow .clang-format counts as
# one failed test.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/display.sh

stop_wine() {
  scripts/wine-run.sh wineserver -k >/dev/null 2>&1
  scripts/wine-run.sh wineserver -w >/dev/null 2>&1
}

# One persistent server for the whole run keeps starts fast. Whatever an earlier run left behind
# (a server, a hung test program, a half-made prefix) is ended first. The boot then starts Wine's
# background services with no output attached: a service started inside a test program instead
# inherits its output and keeps CTest waiting for the end of it until the time-out.
settle_wine() {
  stop_wine
  scripts/wine-run.sh wineserver -p >/dev/null 2>&1 || return 1
  scripts/wine-run.sh wineboot -u </dev/null >/dev/null 2>&1
}

fail_early() {
  echo "$1" >&2
  echo "0 passed, 1 failed"
  exit 1
}

bash scripts/setup.sh || fail_early "set-up failed"
bash scripts/build.sh native asan win32 || fail_early "build failed"

# Wine needs a display even for the console test programs' window stations; use a private one so
# nothing appears on a developer's desktop.
saved_display="${DISPLAY:-}"
start_virtual_display || fail_early "no display for the Wine tests"
trap 'stop_wine; stop_virtual_display' EXIT
settle_wine || fail_early "the Wine prefix could not be started"

passed=0
failed=0
run_suite() {
  local preset=$1 log
  log=$(mktemp)
  echo "== tests: $preset"
  ctest --preset "$preset" -j 2 --no-tests=error 2>&1 | tee "$log"
  local total bad
  total=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\2/p' "$log" | tail -n 1)
  bad=$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1/p' "$log" | tail -n 1)
  rm -f "$log"
  if [ -z "$total" ]; then
    failed=$((failed + 1))  # ctest itself failed
    return
  fi
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}
echo "== format"
if bash scripts/check-format.sh; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
run_suite native
run_suite asan
run_suite win32
DISPLAY="$saved_display"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
