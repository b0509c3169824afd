#!/usr/bin/env bash
# Photographs the real wizard under Wine, page by page, and one frame of the finished snow and
# ring-wave postcards in the player, into docs/screenshots/ for the README.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
. scripts/display.sh

bash scripts/setup.sh
bash scripts/build.sh win32

out="$root/docs/screenshots"
work="$root/build/screenshots"
rm -rf "$work"
mkdir -p "$out" "$work"

# A prefix of its own in which Wine draws the window frames itself (there is no window manager on
# a virtual display), so the pictures show the title bar.
export WINEPREFIX="$root/build/wineprefix-screenshots"
start_virtual_display
trap 'scripts/wine-run.sh wineserver -k >/dev/null 2>&1 || true; stop_virtual_display' EXIT
if [ ! -d "$WINEPREFIX" ]; then
  scripts/wine-run.sh wineboot -u >/dev/null 2>&1
  scripts/wine-run.sh reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
  scripts/wine-run.sh wineserver -w
fi

scripts/wine-run.sh build/win32/tests/win32/tour.exe "Z:${work//\//\\}"
for page in welcome background effect snow postcard ring_waves; do
  convert "$work/$page.bmp" "$out/$page.png"
done
node tests/player/player.mjs "$work/postcard.swf" "$out/snow_postcard.png" 3
node tests/player/player.mjs "$work/ring_postcard.swf" "$out/ring_postcard.png" 2
echo "screenshots in $out"
