#!/usr/bin/env bash
# A 64 KiB volume for the tests that fill a disk: "mount DIR" mounts one at DIR when this user may
# mount (the tests that need it skip otherwise); "unmount DIR" takes it away again.
set -u
dir=$2
case "$1" in
  mount)
    mkdir -p "$dir"
    mountpoint -q "$dir" || mount -t tmpfs -o size=64k,mode=0777 vellumora-tiny "$dir" 2>/dev/null ||
      echo "no volume mounted at $dir: the tests that fill it skip"
    ;;
  unmount)
    # Lazily: Wine's server may still hold the folder open.
    if mountpoint -q "$dir"; then umount -l "$dir"; fi
    ;;
esac
exit 0
