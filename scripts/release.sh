#!/usr/bin/env bash
# Makes a release: builds the shipped configuration (the product's update host and public key) and
# writes into one output folder the installer, the portable zip, the symbols of this build, and the
# update server's tree with this release added.
#
#   scripts/release.sh --key SECRET_KEY_FILE [--hand-over-from OLD_SECRET_KEY_FILE] [--server CURRENT_TREE]
#                      [--since PREVIOUS_PROGRAM_DIR] OUT_DIR
#
# --key      the publisher's secret key (vm_publish keygen); it must sign for the build's
#            VM_UPDATE_PUBLIC_KEY, or the released wizards would refuse their own updates.
# --hand-over-from  the key the tree is signed with so far, when this release changes it: this
#            release is signed with the old key and hands signing over to --key, so wizards
#            installed before it follow to the releases after it. Its wizard trusts --key itself.
# --server   the tree the update server serves now; it is copied to OUT_DIR/server and this release
#            is added to the copy. Without it the copy starts empty and this is release 1.
# --since    the previous release's program directory (for example its zip, unpacked): only files
#            that differ from it go into the update. Without it every file does.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  echo "usage: scripts/release.sh --key SECRET_KEY_FILE [--hand-over-from OLD_SECRET_KEY_FILE] [--server CURRENT_TREE]" \
    "[--since PREVIOUS_PROGRAM_DIR] OUT_DIR" >&2
  exit 2
}

key="" old_key="" server="" since="" out=""
while [ $# -gt 0 ]; do
  case "$1" in
    --key) key=${2:-}; shift 2 || usage ;;
    --hand-over-from) old_key=${2:-}; shift 2 || usage ;;
    --server) server=${2:-}; shift 2 || usage ;;
    --since) since=${2:-}; shift 2 || usage ;;
    -*) usage ;;
    *) [ -z "$out" ] || usage; out=$1; shift ;;
  esac
done
[ -n "$key" ] && [ -n "$out" ] || usage
[ -r "$key" ] || { echo "release: cannot read the key $key" >&2; exit 1; }
[ -z "$old_key" ] || [ -r "$old_key" ] || { echo "release: cannot read the key $old_key" >&2; exit 1; }
[ -z "$server" ] || [ -d "$server" ] || { echo "release: no server tree at $server" >&2; exit 1; }
[ -z "$since" ] || [ -f "$since/velmo.exe" ] || { echo "release: no program directory at $since" >&2; exit 1; }
if [ -e "$out" ] && [ -n "$(ls -A "$out")" ]; then
  echo "release: $out is not empty" >&2
  exit 1
fi
mkdir -p "$out"
out=$(cd "$out" && pwd)

bash "$root/scripts/setup.sh"

# The tree this release extends, and so this release's number.
mkdir -p "$out/server"
[ -z "$server" ] || cp -a "$server/." "$out/server/"
previous=0
[ -f "$out/server/release" ] && previous=$(tr -dc '0-9' <"$out/server/release")
release=$(( ${previous:-0} + 1 ))

# The shipped configuration, recording this release number in "release".
build="$root/build/release"
cmake --preset win32 -B "$build" -DVM_RELEASE="$release" >/dev/null
cmake --build "$build" --target packages -j "$(nproc)"
cmake --preset native >/dev/null
cmake --build --preset native --target vm_publish

# A secret key file holds the secret half and then the public half, in hex.
public_key=$(sed -n 's/^[0-9a-fA-F]\{64\}\([0-9a-fA-F]\{64\}\)$/\1/p' "$key" | tr 'A-F' 'a-f')
build_key=$(sed -n 's/^VM_UPDATE_PUBLIC_KEY:STRING=//p' "$build/CMakeCache.txt" | tr 'A-F' 'a-f')
if [ -z "$public_key" ] || [ "$public_key" != "$build_key" ]; then
  echo "release: $key does not sign for this build's VM_UPDATE_PUBLIC_KEY ($build_key)" >&2
  exit 1
fi

stage="$build/package/Vellumora"
cp "$build"/package/Vellumora-*-setup.exe "$build"/package/Vellumora-*.zip "$out/"
cp -a "$build/symbols" "$out/symbols"

# The files of this update: those that differ from the previous release.
files="$build/package/update-files"
rm -rf "$files"
(cd "$stage" && find . -type f ! -name release | sed 's|^\./||') | while read -r name; do
  if [ -z "$since" ] || ! cmp -s "$stage/$name" "$since/$name"; then
    mkdir -p "$files/$(dirname "$name")"
    cp "$stage/$name" "$files/$name"
  fi
done
if [ ! -d "$files" ]; then
  echo "release: nothing differs from $since; the server tree stays as it was" >&2
else
  signing=(--key "$key")
  [ -z "$old_key" ] || signing=(--key "$old_key" --next-key "$public_key")
  "$root/build/native/tools/publish/vm_publish" release "$files" "$out/server" \
    --version "$(cat "$stage/version")" "${signing[@]}" \
    --name "velmo.exe=Vellumora" --name "update.exe=Updater" --name "image.dll=Pictures and movies" --name "version=Version text" \
    --name "Plugins/snow.dll=Snowing" --name "Plugins/ripplane.dll=Ring waves"
fi
echo "release $release in $out"
ls -l "$out"
