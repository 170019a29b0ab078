#!/usr/bin/env bash
# Builds the C and C++ libraries the browser build links, with Debian's emscripten, from Debian's
# own source packages of exactly the versions the desktop build links. Emscripten's "ports" would
# download from elsewhere; here the only source is the Debian archive the machine already uses.
#
#   web/build-libs.sh OUT     (OUT: the web build folder, build-web)
#
# Everything lands under OUT: a private apt configuration (its own sources list with deb-src
# entries for the machine's own suites, its own state and cache; the machine's apt stays
# untouched), the unpacked sources, one build folder per library and the prefix the game's build
# links from. A stamp naming the versions built makes a second run a no-op; a new native version
# (an upgrade of the -dev package) builds again.
set -euo pipefail

out=$(mkdir -p "$1" && cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
apt_dir="$out/apt"
src_dir="$out/src"
work_dir="$out/libs"
prefix="$out/prefix"
jobs=$(nproc 2>/dev/null || echo 2)

# The -dev package the desktop build uses, for each source package built here.
dev_packages=(libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev libsdl2-image-dev libfreetype-dev libbox2d-dev libmd-dev)

say() { echo "web libraries: $*"; }
fail() {
  echo "web libraries: $*" >&2
  exit 1
}

# "source=version" of each library, read off the installed -dev packages.
wanted=()
for dev in "${dev_packages[@]}"; do
  line=$(dpkg-query -W -f='${source:Package}=${source:Version}' "$dev" 2>/dev/null) ||
    fail "$dev is not installed (scripts/install-deps.sh installs it)"
  wanted+=("$line")
done
stamp_text=$(printf '%s\n' "${wanted[@]}"; sha256sum "$0" | cut -d' ' -f1)
stamp="$prefix/.built"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$stamp_text" ]; then
  exit 0
fi

command -v emcmake >/dev/null || fail "emcmake not found (Debian's emscripten package)"
# Debian's emscripten runs its JavaScript optimiser with node, which finds Debian's acorn only here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# --- The private apt configuration ---------------------------------------------------------------
mkdir -p "$apt_dir"/{etc/sources.list.d,etc/preferences.d,etc/apt.conf.d,state/lists/partial,cache/archives/partial}
: >"$apt_dir/state/status"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
signed_by=""
[ -f "$keyring" ] && signed_by="[signed-by=$keyring] "
# The same archives and suites the machine installs its binary packages from, as source entries.
sources=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Created-By: Packages' 2>/dev/null | sort -u |
  while read -r uri suite; do echo "deb-src ${signed_by}${uri} ${suite} main"; done)
[ -n "$sources" ] || fail "the machine's apt configuration names no Debian archive to take sources from"
echo "$sources" >"$apt_dir/etc/sources.list"
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc "$apt_dir/etc";
Dir::Etc::SourceList "$apt_dir/etc/sources.list";
Dir::Etc::SourceParts "$apt_dir/etc/sources.list.d";
Dir::Etc::Parts "$apt_dir/etc/apt.conf.d";
Dir::Etc::Preferences "$apt_dir/etc/preferences";
Dir::Etc::PreferencesParts "$apt_dir/etc/preferences.d";
Dir::Etc::Trusted "/etc/apt/trusted.gpg";
Dir::Etc::TrustedParts "/etc/apt/trusted.gpg.d";
Dir::State "$apt_dir/state";
Dir::State::status "$apt_dir/state/status";
Dir::Cache "$apt_dir/cache";
Acquire::Languages "none";
APT::Sandbox::User "$(id -un)";
EOF
export APT_CONFIG="$apt_dir/apt.conf"

mkdir -p "$src_dir"
missing=()
for w in "${wanted[@]}"; do
  name=${w%%=*} version=${w#*=}
  upstream=${version#*:}
  upstream=${upstream%-*}
  [ -d "$src_dir/$name-$upstream" ] || missing+=("$w")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "fetching the Debian sources of ${missing[*]}"
  apt-get update -qq >/dev/null || fail "apt-get update through $APT_CONFIG failed"
  (cd "$src_dir" && apt-get source -qq --only-source "${missing[@]}" >/dev/null) ||
    fail "apt-get source ${missing[*]} failed (is that version still in the archive?)"
fi
srcdir_of() {
  local w
  for w in "${wanted[@]}"; do
    if [ "${w%%=*}" = "$1" ]; then
      local v=${w#*=}
      v=${v#*:}
      echo "$src_dir/$1-${v%-*}"
      return
    fi
  done
  fail "no source wanted for $1"
}

# --- The builds ----------------------------------------------------------------------------------
rm -rf "$prefix"
mkdir -p "$prefix" "$work_dir"
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
export CFLAGS="-O2" CXXFLAGS="-O2"
emscripten_version=$(emcc -dumpversion)

cmake_build() {
  local name=$1 source=$2
  shift 2
  local dir="$work_dir/$name"
  rm -rf "$dir"
  {
    emcmake cmake -S "$source" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
      -DBUILD_SHARED_LIBS=OFF "$@" &&
      cmake --build "$dir" -j "$jobs" &&
      cmake --install "$dir"
  } >"$dir.log" 2>&1 || { tail -30 "$dir.log" >&2; fail "building $name failed (see $dir.log)"; }
}

# SDL's configuration runs some 300 checks of the C library, each a compile and link through emcc:
# minutes, for answers that only change with SDL's or emscripten's version. The answers of one
# full run are kept as a CMake initial cache under web/seeds/ (a new pair of versions runs the
# checks once and leaves its seed beside the build, to be added there).
sdl2() {
  local source version seed
  source=$(srcdir_of libsdl2)
  version=$(sed -n 's/^set(SDL_MICRO_VERSION \([0-9]*\))/\1/p' "$source/CMakeLists.txt")
  version=$(sed -n 's/^set(SDL_MAJOR_VERSION \([0-9]*\))/\1/p' "$source/CMakeLists.txt").$(
    sed -n 's/^set(SDL_MINOR_VERSION \([0-9]*\))/\1/p' "$source/CMakeLists.txt").$version
  seed="$here/seeds/SDL2-$version-emscripten-$emscripten_version.cmake"
  local seeding=()
  [ -f "$seed" ] && seeding=(-C "$seed")
  # Only the emscripten drivers (video with GLES2 rendering, audio, gamepads, touch); no threads,
  # which would need cross-origin isolation headers from every server that serves the game.
  cmake_build SDL2 "$source" "${seeding[@]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
    -DSDL_DISKAUDIO=OFF -DSDL_DUMMYAUDIO=OFF -DSDL_OFFSCREEN=OFF -DSDL_CCACHE=OFF -DSDL2_DISABLE_UNINSTALL=ON
  if [ ! -f "$seed" ]; then
    mkdir -p "$out/seeds"
    local made="$out/seeds/$(basename "$seed")"
    {
      echo "# SDL $version's configuration checks as emscripten $emscripten_version answers them (web/build-libs.sh)."
      grep -E '^(HAVE_[A-Za-z0-9_]+|LIBC_IS_GLIBC|STDC_HEADERS):INTERNAL=' "$work_dir/SDL2/CMakeCache.txt" |
        sed -E 's/^([A-Za-z0-9_]+):INTERNAL=(.*)$/set(\1 "\2" CACHE INTERNAL "")/'
    } >"$made"
    say "SDL's checks ran in full; add $made to web/seeds/ to skip them next time"
  fi
}

# FreeType for SDL_ttf, with none of its optional compression or shaping libraries.
freetype() {
  cmake_build freetype "$(srcdir_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

sdl2_ttf() {
  cmake_build SDL2_ttf "$(srcdir_of libsdl2-ttf)" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
}

# The game's sounds are synthesised into chunks: the mixer needs no decoder at all.
sdl2_mixer() {
  cmake_build SDL2_mixer "$(srcdir_of libsdl2-mixer)" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=OFF
}

# PNG saving only (its own miniz writer), as the desktop's screenshots use.
sdl2_image() {
  cmake_build SDL2_image "$(srcdir_of libsdl2-image)" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_BMP=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_PNG_SAVE=ON \
    -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF \
    -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
}

box2d() {
  cmake_build box2d "$(srcdir_of box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}

# libmd (BSD's message digests): MD5 for the score check values, the same library as the desktop's.
libmd() {
  local dir="$work_dir/libmd"
  rm -rf "$dir"
  mkdir -p "$dir"
  (cd "$dir" && emconfigure "$(srcdir_of libmd)/configure" --host=wasm32 --disable-shared --enable-static \
    --prefix="$prefix" && emmake make -j "$jobs" && make install) >"$dir.log" 2>&1 ||
    { tail -30 "$dir.log" >&2; fail "building libmd failed (see $dir.log)"; }
}

# Runs the named builds at once and fails when any of them failed.
together() {
  local pids=() f
  for f in "$@"; do
    say "building ${f//_/ }"
    "$f" &
    pids+=($!)
  done
  local failed=0 pid
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" = 0 ] || fail "a library did not build"
}

# The SDL add-ons need SDL (and SDL_ttf FreeType) installed first.
together sdl2 freetype box2d libmd
together sdl2_ttf sdl2_mixer sdl2_image

echo "$stamp_text" >"$stamp"
say "done (in $prefix)"
