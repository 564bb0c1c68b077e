#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need, and
# puts CImg's header into the dependency cache. Does nothing when everything
# is already there, so the other scripts can call it freely.
set -euo pipefail
source "$(dirname "$0")/env.sh"

# What each line is for is in README.md ("What the set-up installs").
PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld
  clang libclang-rt-14-dev libomp-14-dev llvm-14
  juce-modules-source-data
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libfreetype-dev libcurl4-gnutls-dev
  libegl-dev libopengl-dev libgl-dev libgl1-mesa-dri libegl-mesa0
  libjpeg-dev libpng-dev libtiff-dev libopenjp2-7-dev libexiv2-dev libraw-dev zlib1g-dev libcups2-dev
  fonts-dejavu-core fonts-dancingscript xdg-utils
  libgtest-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick exiv2 desktop-file-utils appstream
  openssl jq
)

# CImg is one header. Debian's cimg-dev package holds it but depends on
# OpenCV's development packages (about 450 MiB that nothing here uses), so
# the package is fetched alone, checked against the apt index and unpacked.
CIMG_DIR="$CACHE_ROOT/deps/cimg-dev"

cimg_wanted() {
  local version sha
  version="$(apt-cache policy cimg-dev 2>/dev/null | awk '/Candidate:/ { print $2 }')"
  [ -n "$version" ] && [ "$version" != "(none)" ] || return 1
  sha="$(apt-cache show "cimg-dev=$version" 2>/dev/null | awk '/^SHA256:/ { print $2; exit }')"
  [ -n "$sha" ] || return 1
  echo "$version $sha"
}

cimg_is_current() {
  local wanted
  wanted="$(cimg_wanted)" || return 1
  [ -f "$CIMG_DIR/usr/include/CImg.h" ] && [ "$(cat "$CIMG_DIR/.stamp" 2>/dev/null)" = "$wanted" ]
}

fetch_cimg() {
  local wanted version sha work deb
  wanted="$(cimg_wanted)" || { echo "install-deps: apt knows no cimg-dev package" >&2; return 1; }
  read -r version sha <<< "$wanted"
  work="$(mktemp -d)"
  # apt downloads as its own user where it may write there.
  if [ "$(id -u)" -eq 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work"; fi
  (cd "$work" && apt-get download -q "cimg-dev=$version")
  deb="$(ls "$work"/cimg-dev_*.deb)"
  if ! echo "$sha  $deb" | sha256sum -c --quiet -; then
    echo "install-deps: $deb does not match the SHA256 of the apt index" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$CIMG_DIR.new"
  mkdir -p "$CIMG_DIR.new"
  dpkg-deb -x "$deb" "$CIMG_DIR.new"
  echo "$wanted" > "$CIMG_DIR.new/.stamp"
  rm -rf "$CIMG_DIR" "$work"
  mv "$CIMG_DIR.new" "$CIMG_DIR"
  echo "CImg $version unpacked into $CIMG_DIR"
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ] && cimg_is_current; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

cimg_is_current || fetch_cimg
