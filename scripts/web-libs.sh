#!/usr/bin/env bash
# Builds the libraries the web build links (Bullet, SDL2, SDL2_ttf, SDL2_mixer, freetype, libpng,
# zlib) as WebAssembly static libraries, from Debian's source packages, into a cache outside any
# build tree. The cache folder is named after the source versions, the compiler version and this
# recipe, so a second run (or a second checkout) reuses it and a changed recipe builds afresh.
# Prints the prefix (include/ and lib/) on its last line. Two builds at once (two checkouts) take
# turns on a lock in the cache, and the second one finds the first one's libraries.
# -E: the ERR trap below also fires inside the functions and subshells, so a failing step is named.
set -Eeuo pipefail

# Source package versions of bookworm's main suite.
sources=(
  "zlib=1:1.2.13.dfsg-1"
  "libpng1.6=1.6.39-2+deb12u5"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "bullet=3.24+dfsg-2"
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-ttf=2.20.1+dfsg-2"
  "libsdl2-mixer=2.6.2+dfsg-2"
)

# Emscripten's tools need Debian's node modules (acorn) whichever node is on PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
cache_root="${QUILLMERE_WASM_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillmere/wasm-libs}"
emcc_version="$(emcc --version 2>/dev/null | head -1 | sed 's/.* \([0-9][0-9.]*\) .*/\1/')"
key="$( (printf '%s\n' "${sources[@]}" "$emcc_version"; cat "${BASH_SOURCE[0]}") | sha256sum | cut -c1-12)"
prefix="$cache_root/emcc-$emcc_version-$key"
jobs="${JOBS:-$(nproc)}"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

log() { echo "web-libs: $*" >&2; }
step="setup"
trap 'log "failed while building $step, line $LINENO: $BASH_COMMAND"' ERR

# One build of the libraries at a time for the whole cache (the lock goes with the process).
mkdir -p "$cache_root"
exec 9> "$cache_root/.lock"
if ! flock -n 9; then
  log "another build of the libraries is running; waiting for it"
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi
# Another apt run (unattended upgrades, a second build) may hold apt's locks for a while.
apt_wait=(-o DPkg::Lock::Timeout=300)
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
list=/etc/apt/sources.list.d/quillmere-web-src.sources

# Downloads the upstream tarballs with apt's source command through a deb-src entry of its own,
# which is removed again (and the package lists refreshed) whatever happens.
fetch_sources() {
  local dest="$1"
  mkdir -p "$dest"
  local missing=()
  for s in "${sources[@]}"; do
    local name="${s%%=*}" version="${s#*=}"
    version="${version#*:}"
    compgen -G "$dest/${name}_${version%-*}.orig.tar.*" > /dev/null || missing+=("$s")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "fetching sources: ${missing[*]}"
  "${sudo_cmd[@]}" tee "$list" > /dev/null << 'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  restore_apt() {
    "${sudo_cmd[@]}" rm -f "$list"
    "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq > /dev/null 2>&1 || true
  }
  trap restore_apt EXIT
  "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" update -qq > /dev/null
  # Readable by apt's own download user, so it need not fetch as root.
  chmod 755 "$dest"
  (cd "$dest" && "${sudo_cmd[@]}" apt-get "${apt_wait[@]}" source --download-only -qq "${missing[@]}" > /dev/null)
  [ "$(id -u)" -ne 0 ] && "${sudo_cmd[@]}" chown -R "$(id -u):$(id -g)" "$dest"
  restore_apt
  trap - EXIT
}

unpack() {
  local name="$1" dir="$work/$1"
  rm -rf "$dir" && mkdir -p "$dir"
  tar -xf "$(ls "$src"/"${name}"_*.orig.tar.* | head -1)" -C "$dir" --strip-components=1
  echo "$dir"
}

cmake_build() {
  local dir="$1"
  shift
  emcmake cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
    -DCMAKE_PREFIX_PATH="$out" -DCMAKE_FIND_ROOT_PATH="$out" -DBUILD_SHARED_LIBS=OFF "$@" > "$dir/configure.log" 2>&1 ||
    {
      tail -40 "$dir/configure.log" >&2
      return 1
    }
}

build_zlib() {
  local dir
  dir="$(unpack zlib)"
  # Its CMake renames zconf.h in a Debian tree; the sources compile as they are.
  local objs=()
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$dir/$f.c" -o "$dir/$f.o"
    objs+=("$dir/$f.o")
  done
  emar rcs "$out/lib/libz.a" "${objs[@]}"
  cp "$dir/zlib.h" "$dir/zconf.h" "$out/include/"
}

build_libpng() {
  local dir
  dir="$(unpack libpng1.6)"
  cmake_build "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_LIBRARY="$out/lib/libz.a" -DZLIB_INCLUDE_DIR="$out/include"
  cmake --build "$dir/build" -j "$jobs" --target png_static > /dev/null
  cp "$dir/build/libpng16.a" "$out/lib/libpng.a"
  cp "$dir/png.h" "$dir/pngconf.h" "$dir/build/pnglibconf.h" "$out/include/"
}

build_freetype() {
  local dir
  dir="$(unpack freetype)"
  # Against the wasm zlib: with its own copy embedded the game's link sees inflate twice.
  cmake_build "$dir" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON -DZLIB_LIBRARY="$out/lib/libz.a" -DZLIB_INCLUDE_DIR="$out/include"
  cmake --build "$dir/build" -j "$jobs" > /dev/null
  cmake --install "$dir/build" > /dev/null
}

build_bullet() {
  local dir
  dir="$(unpack bullet)"
  cmake_build "$dir" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
    -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DBUILD_BULLET3=OFF -DINSTALL_LIBS=OFF
  cmake --build "$dir/build" -j "$jobs" --target LinearMath BulletCollision BulletDynamics > /dev/null
  find "$dir/build" -name 'libLinearMath.a' -o -name 'libBulletCollision.a' -o -name 'libBulletDynamics.a' |
    xargs -I{} cp {} "$out/lib/"
  # The headers as Debian lays them out (pkg-config's include folder is .../bullet).
  (cd "$dir/src" && find . -name '*.h' -exec install -D -m 644 {} "$out/include/bullet/{}" \;)
}

build_sdl2() {
  local dir
  dir="$(unpack libsdl2)"
  cmake_build "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=OFF -DSDL_TEST=OFF
  cmake --build "$dir/build" -j "$jobs" > /dev/null
  cmake --install "$dir/build" > /dev/null
}

build_sdl2_ttf() {
  local dir
  dir="$(unpack libsdl2-ttf)"
  cmake_build "$dir" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_SAMPLES=OFF
  cmake --build "$dir/build" -j "$jobs" > /dev/null
  cmake --install "$dir/build" > /dev/null
}

build_sdl2_mixer() {
  local dir
  dir="$(unpack libsdl2-mixer)"
  # WAV only: the game's sounds are WAV.
  cmake_build "$dir" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF \
    -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVPACK=OFF -DSDL2MIXER_WAVE=ON
  cmake --build "$dir/build" -j "$jobs" > /dev/null
  cmake --install "$dir/build" > /dev/null
}

src="$cache_root/sources"
step="the sources"
fetch_sources "$src"
work="$(mktemp -d "${TMPDIR:-/tmp}/quillmere-wasm-libs.XXXXXX")"
out="$prefix.partial"
rm -rf "$out" && mkdir -p "$out/lib" "$out/include"
start=$SECONDS
for lib in zlib libpng freetype bullet sdl2 sdl2_ttf sdl2_mixer; do
  step="$lib"
  log "building $lib"
  "build_$lib"
done
rm -rf "$work" "$prefix"
touch "$out/.complete"
mv "$out" "$prefix"
log "libraries built in $((SECONDS - start)) s"
echo "$prefix"
