#!/usr/bin/env bash
# Takes a fresh Debian 12 machine to a working build of both presets.
# Safe to run again: every step checks first and does nothing when its result is there.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/build/deps"

packages=(
  g++-mingw-w64-i686 libz-mingw-w64-dev
  wine wine32:i386 wine64 xvfb xauth x11-utils xdotool
  nasm cmake ninja-build g++ pkg-config
  zlib1g-dev libturbojpeg0-dev libjpeg62-turbo-dev libjpeg-turbo-progs
  googletest libgtest-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format
  imagemagick dpkg-dev
  libsodium-dev nginx autoconf automake libtool
  nsis
  libgif-dev libwebp-dev libpng-dev python3-pil python3-numpy
  libopenh264-dev libavformat-dev libavcodec-dev libavutil-dev
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_packages() {
  local p
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' || echo "$p"
  done
}

enable_sources() {
  local f=/etc/apt/sources.list.d/debian.sources
  if [ -f "$f" ] && grep -q '^Types: deb$' "$f"; then
    as_root sed -i 's/^Types: deb$/Types: deb deb-src/' "$f"
    return 0
  fi
  return 1
}

install_packages() {
  local need
  need=$(missing_packages)
  [ -z "$need" ] && return 0
  echo "setup: installing $(echo $need | tr '\n' ' ')"
  if ! dpkg --print-foreign-architectures | grep -qx i386; then
    as_root dpkg --add-architecture i386
  fi
  enable_sources || true
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $need
}

# libjpeg-turbo for MinGW: built once from Debian's own source package, static, SIMD on.
build_mingw_jpeg() {
  local prefix="$deps/mingw-jpeg"
  [ -f "$prefix/lib/libturbojpeg.a" ] && return 0
  mkdir -p "$deps/src"
  if ! ls -d "$deps"/src/libjpeg-turbo-*/ >/dev/null 2>&1; then
    if enable_sources || ! apt-cache showsrc libjpeg-turbo >/dev/null 2>&1 || [ -z "$(apt-cache showsrc libjpeg-turbo 2>/dev/null)" ]; then
      as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    fi
    (cd "$deps/src" && apt-get source -q libjpeg-turbo)
  fi
  local src
  src=$(ls -d "$deps"/src/libjpeg-turbo-*/ | head -n 1)
  cmake -S "$src" -B "$deps/mingw-jpeg-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON \
    -DCMAKE_C_FLAGS="-msse2 -mfpmath=sse" >/dev/null
  cmake --build "$deps/mingw-jpeg-build" --target install >/dev/null
  echo "setup: libjpeg-turbo for MinGW in $prefix"
}

# libsodium for MinGW (update list signatures and download hashes): built once from Debian's
# source package, static.
build_mingw_sodium() {
  local prefix="$deps/mingw-sodium"
  [ -f "$prefix/lib/libsodium.a" ] && return 0
  mkdir -p "$deps/src"
  if ! ls -d "$deps"/src/libsodium-*/ >/dev/null 2>&1; then
    if enable_sources || [ -z "$(apt-cache showsrc libsodium 2>/dev/null)" ]; then
      as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    fi
    (cd "$deps/src" && apt-get source -q libsodium)
  fi
  local src build
  src=$(ls -d "$deps"/src/libsodium-*/ | head -n 1)
  build="$deps/mingw-sodium-build"
  rm -rf "$build" && mkdir -p "$build"
  [ -x "$src/configure" ] || (cd "$src" && ./autogen.sh -s >/dev/null)
  (cd "$build" && "$src/configure" -q --host=i686-w64-mingw32 --prefix="$prefix" \
    --disable-shared --enable-static --disable-ssp CFLAGS="-O2 -msse2 -mfpmath=sse" >/dev/null &&
    make -s -j2 >/dev/null && make -s install >/dev/null)
  echo "setup: libsodium for MinGW in $prefix"
}

# Debian's source package `name` unpacked under build/deps/src (once); prints its folder.
fetch_source() {
  local name=$1 pattern=$2
  mkdir -p "$deps/src"
  if ! ls -d "$deps"/src/$pattern/ >/dev/null 2>&1; then
    if enable_sources || [ -z "$(apt-cache showsrc "$name" 2>/dev/null)" ]; then
      as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q >/dev/null
    fi
    # The newest version first; a mirror may lack it for a while, so older ones next.
    local version
    for version in $(apt-cache showsrc "$name" | awk '/^Version:/ {print $2}' | sort -rV); do
      (cd "$deps/src" && apt-get source -q "$name=$version" >/dev/null 2>&1) && break
    done
  fi
  ls -d "$deps"/src/$pattern/ | head -n 1
}

# giflib for MinGW: its library sources compiled and archived, static (its makefile builds
# tools and documentation the program has no use for).
build_mingw_gif() {
  local prefix="$deps/mingw-gif"
  [ -f "$prefix/lib/libgif.a" ] && return 0
  local src obj="$deps/mingw-gif-build"
  src=$(fetch_source giflib 'giflib-[0-9]*')
  mkdir -p "$obj" "$prefix/lib" "$prefix/include"
  local f
  for f in dgif_lib egif_lib gifalloc gif_err gif_font gif_hash openbsd-reallocarray quantize; do
    i686-w64-mingw32-gcc-posix -O2 -msse2 -mfpmath=sse -c "$src/$f.c" -o "$obj/$f.o"
  done
  i686-w64-mingw32-ar rcs "$prefix/lib/libgif.a" "$obj"/*.o
  cp "$src/gif_lib.h" "$prefix/include/"
  echo "setup: giflib for MinGW in $prefix"
}

# libwebp (with its animation encoder and demuxer) for MinGW, static.
build_mingw_webp() {
  local prefix="$deps/mingw-webp"
  [ -f "$prefix/lib/libwebpmux.a" ] && return 0
  local src
  src=$(fetch_source libwebp 'libwebp-[0-9]*')
  cmake -S "$src" -B "$deps/mingw-webp-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF \
    -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=ON -DWEBP_USE_THREAD=OFF \
    -DCMAKE_C_FLAGS="-msse2 -mfpmath=sse" >/dev/null
  cmake --build "$deps/mingw-webp-build" --target install >/dev/null
  echo "setup: libwebp for MinGW in $prefix"
}

# libpng for MinGW over MinGW's static zlib, static.
build_mingw_png() {
  local prefix="$deps/mingw-png"
  [ -f "$prefix/lib/libpng16.a" ] && return 0
  local src
  src=$(fetch_source libpng1.6 'libpng1.6-[0-9]*')
  cmake -S "$src" -B "$deps/mingw-png-build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_LIBRARY=/usr/i686-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/i686-w64-mingw32/include \
    -DCMAKE_C_FLAGS="-msse2 -mfpmath=sse" >/dev/null
  cmake --build "$deps/mingw-png-build" --target install >/dev/null
  echo "setup: libpng for MinGW in $prefix"
}

# The player check (tests/player): Debian's Chromium, and the Flash emulator and browser driver
# from npm at the versions pinned in tests/player/package-lock.json. The driver never downloads a
# browser of its own: the check runs /usr/bin/chromium.
install_player() {
  local dir="$root/tests/player"
  local need=()
  dpkg-query -W -f='${Status}\n' chromium 2>/dev/null | grep -q '^install ok installed$' || need+=(chromium)
  command -v npm >/dev/null 2>&1 || need+=(nodejs npm)
  if [ ${#need[@]} -gt 0 ]; then
    echo "setup: installing ${need[*]}"
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${need[@]}"
  fi
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    (cd "$dir" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
    echo "setup: Flash emulator and browser driver in $dir/node_modules"
  fi
}

# The tools the animated-postcard benchmark compares with (bench/export_bench.cpp), only when
# asked for with --bench: FFmpeg from Debian, gifski from npm at the version in bench/tools.
install_bench_tools() {
  if ! dpkg-query -W -f='${Status}\n' ffmpeg 2>/dev/null | grep -q '^install ok installed$'; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends ffmpeg
  fi
  local dir="$root/bench/tools"
  if [ ! -f "$dir/node_modules/.package-lock.json" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

install_packages
build_mingw_jpeg
build_mingw_sodium
build_mingw_gif
build_mingw_webp
build_mingw_png
install_player
if [ "${1:-}" = --bench ]; then
  install_bench_tools
fi
