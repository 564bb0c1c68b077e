#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Does nothing when everything is already there, so the other scripts can call it freely.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache lld clang libclang-rt-14-dev
  juce-modules-source
  cimg-dev
  libegl-dev libopengl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 libgles-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxrender-dev
  libfreetype-dev libfontconfig-dev libcurl4-gnutls-dev
  libjpeg-dev libpng-dev libtiff-dev libopenjp2-7-dev libexiv2-dev libraw-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-utils xdotool imagemagick exiv2 fonts-dejavu-core fonts-dancingscript
  xdg-utils cups-client libcups2-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
