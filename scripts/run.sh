#!/usr/bin/env bash
# Sets everything up, builds the program directory and opens the wizard (under Wine on Linux).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -z "${DISPLAY:-}" ]; then
  cat >&2 <<'MSG'
No display: the wizard is a desktop program and needs one.
Run this from a desktop session, or give it a virtual display:
    xvfb-run -a scripts/run.sh
MSG
  exit 2
fi

bash scripts/setup.sh
bash scripts/build.sh win32
exec scripts/wine-run.sh build/win32/dist/velmo.exe
