#!/usr/bin/env bash
# Builds the browser build's libraries (SDL2 and its image, font and sound libraries, FreeType,
# Box2D, expat, nlohmann/json) from Debian's source packages with emscripten, into a prefix under
# the web cache keyed by the packages' versions. A prefix that is already there is reused.
# Prints the prefix on its last line.
#   DEBIAN_MIRROR    where the source packages come from (default http://deb.debian.org)
#   JOBS             parallel compile jobs (default 4)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/emenv.sh"
JOBS="${JOBS:-4}"
MIRROR="${DEBIAN_MIRROR:-http://deb.debian.org}"
SUITE="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
# Raised when a recipe below changes, so prefixes built by an older recipe are not reused.
RECIPE=1
PACKAGES="libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer box2d expat nlohmann-json3"

# A private apt configuration that knows the source archives; the system's lists stay untouched.
APT_DIR="$WEB_CACHE/apt"
mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
cat > "$APT_DIR/sources.list.new" <<EOF
deb-src [signed-by=$keyring] $MIRROR/debian $SUITE main
deb-src [signed-by=$keyring] $MIRROR/debian $SUITE-updates main
deb-src [signed-by=$keyring] $MIRROR/debian-security $SUITE-security main
EOF
mv "$APT_DIR/sources.list.new" "$APT_DIR/sources.list"
APT_OPTS=(-o "Dir::Etc::SourceList=$APT_DIR/sources.list" -o "Dir::Etc::SourceParts=$APT_DIR/none"
  -o "Dir::State::Lists=$APT_DIR/lists" -o "Dir::Cache=$APT_DIR/cache" -o "Debug::NoLocking=1"
  -o "APT::Sandbox::User=$(id -un)")
# The index is refreshed once a day at most.
if [ -z "$(find "$APT_DIR/lists" -maxdepth 1 -name '*Sources*' -mmin -1440 2>/dev/null | head -1)" ]; then
  echo "web deps: reading the source package index" >&2
  apt-get "${APT_OPTS[@]}" -qq update >&2
fi

version_of() {
  apt-cache "${APT_OPTS[@]}" showsrc "$1" 2>/dev/null | awk '/^Version:/ {print $2}' | sort -V | tail -1
}
declare -A VERSION
key_text="emscripten=$EM_VERSION recipe=$RECIPE"
for p in $PACKAGES; do
  v="$(version_of "$p")"
  [ -n "$v" ] || { echo "web deps: no source package $p in $MIRROR" >&2; exit 1; }
  VERSION[$p]="$v"
  key_text+=" $p=$v"
done
key="$(printf '%s' "$key_text" | sha1sum | cut -c1-12)"
PREFIX="$WEB_CACHE/deps-$key"
if [ -f "$PREFIX/VERSIONS" ]; then
  echo "web deps: reusing $PREFIX" >&2
  echo "$PREFIX"
  exit 0
fi

echo "web deps: building into $PREFIX ($key_text)" >&2
# An interrupted build carries on where it stopped: each package marks itself installed.
WORK="$WEB_CACHE/work-$key"
STAGE="$PREFIX.tmp"
mkdir -p "$WORK" "$STAGE"

# The sources first, one after another (apt-get runs here without its lock), unpacked with
# Debian's patches applied.
for p in $PACKAGES; do
  [ -n "$(ls -d "$WORK/$p"-[0-9]*/ 2>/dev/null || true)" ] && continue
  (cd "$WORK" && apt-get "${APT_OPTS[@]}" -qq source "$p=${VERSION[$p]}" > "$WORK/$p.log" 2>&1) || {
    cat "$WORK/$p.log" >&2; exit 1; }
done

build() {  # build PACKAGE[/SUBFOLDER] [cmake options...]
  local p="${1%%/*}" sub=""; [ "$1" != "$p" ] && sub="${1#*/}"; shift
  [ -f "$STAGE/.built-$p" ] && return 0
  local src; src="$(ls -d "$WORK/$p"-[0-9]*/ | head -1)"
  echo "web deps: $p ${VERSION[$p]}" >&2
  src="$src$sub"
  [ -n "${PREPARE:-}" ] && (cd "$src" && eval "$PREPARE")
  {
    emcmake cmake -S "$src" -B "$WORK/build-$p" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$STAGE" -DCMAKE_PREFIX_PATH="$STAGE" -DCMAKE_FIND_ROOT_PATH="$STAGE" \
      -DBUILD_SHARED_LIBS=OFF -DCMAKE_POLICY_DEFAULT_CMP0077=NEW "$@" &&
    cmake --build "$WORK/build-$p" -j "$PJOBS" &&
    cmake --install "$WORK/build-$p"
  } >> "$WORK/$p.log" 2>&1 || { tail -40 "$WORK/$p.log" >&2; echo "web deps: $p failed (log $WORK/$p.log)" >&2; exit 1; }
  [ -n "${FINISH:-}" ] && (cd "$STAGE" && eval "$FINISH")
  touch "$STAGE/.built-$p"
}

# Two waves of packages built side by side (their configure steps are long and serial): the
# libraries that need nothing, then SDL2's own libraries on top of SDL2 and FreeType.
PJOBS=$(( (JOBS + 1) / 2 ))
pids=()
wave_end() {
  local failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  pids=()
  [ "$failed" = 0 ] || exit 1
}

# The package names are Debian's source packages; their folders unpack as NAME-VERSION.
build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF &
pids+=($!)
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON &
pids+=($!)
build box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF &
pids+=($!)
# Debian's expat patches test the general-entity and DTD switches by value (#if XML_DTD == 1),
# which its CMake configuration header leaves empty or out.
PREPARE="sed -i 's/^#cmakedefine XML_DTD\$/#cmakedefine XML_DTD 1\\n#define XML_GE 1/' expat_config.h.cmake" \
build expat/expat -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF -DEXPAT_BUILD_TESTS=OFF \
  -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_FUZZERS=OFF -DEXPAT_SHARED_LIBS=OFF &
pids+=($!)
build nlohmann-json3 -DJSON_BuildTests=OFF -DJSON_Install=ON &
pids+=($!)
wave_end

# PNG is read by the bundled stb code, but the package file still asks for libpng.
FINISH="sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED AND NOT TARGET PNG::PNG)/if(FALSE)/' lib/cmake/SDL2_image/SDL2_imageConfig.cmake" \
build libsdl2-image -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON &
pids+=($!)
build libsdl2-ttf -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DFREETYPE_INCLUDE_DIRS="$STAGE/include/freetype2" -DFREETYPE_LIBRARY="$STAGE/lib/libfreetype.a" &
pids+=($!)
build libsdl2-mixer -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_MP3=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_CMD=OFF &
pids+=($!)
wave_end

rm -f "$STAGE"/.built-*
printf '%s\n' $key_text > "$STAGE/VERSIONS"
mv "$STAGE" "$PREFIX"
rm -rf "$WORK"
echo "$PREFIX"
