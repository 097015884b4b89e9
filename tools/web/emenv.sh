# Sourced by the web build scripts: the cache folder and an emscripten set-up that can build the
# library variants missing from Debian's prebuilt (read-only) cache, offline.
#   PINSTRING_WEB_CACHE  where everything is kept (default ~/.cache/pinstring-web), outside the clone
WEB_CACHE="${PINSTRING_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/pinstring-web}"
EM_ROOT=/usr/share/emscripten
EM_VERSION="$(cat "$EM_ROOT/emscripten-version.txt" | tr -d '"[:space:]')"
EM_HOME="$WEB_CACHE/emscripten-$EM_VERSION"
export EM_CONFIG="$EM_HOME/config"
export NODE_PATH=/usr/share/nodejs

if [ ! -f "$EM_CONFIG" ]; then
  mkdir -p "$EM_HOME"
  # A private copy of the prebuilt cache (its sysroot holds the headers), writable, so emcc
  # builds the variants it lacks instead of refusing.
  rm -rf "$EM_HOME/cache.tmp" "$EM_HOME/cache"
  cp -a "$EM_ROOT/cache" "$EM_HOME/cache.tmp"
  mv "$EM_HOME/cache.tmp" "$EM_HOME/cache"
  sed -e '/^FROZEN_CACHE/d' -e '/^CACHE *=/d' "$EM_ROOT/.emscripten" > "$EM_CONFIG.tmp"
  printf "\nFROZEN_CACHE = False\nCACHE = '%s'\n" "$EM_HOME/cache" >> "$EM_CONFIG.tmp"
  mv "$EM_CONFIG.tmp" "$EM_CONFIG"
fi
