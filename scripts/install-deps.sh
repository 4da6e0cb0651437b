#!/usr/bin/env bash
# Installs what Quillan needs to build, run and test on Debian 12.
# Idempotent: asks apt-get only for packages that are not installed yet. With package names
# as arguments it installs those instead (the line-tracking harness's own needs).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev libvulkan-dev
  libsqlite3-dev
  libjpeg62-turbo-dev libtiff-dev libpng-dev libdeflate-dev libgif-dev libexif-dev
  libgs-dev ghostscript
  libreoffice-writer-nogui
  libsane-dev libsane1
  gettext qt6-translations-l10n libicu-dev libx11-dev libdw-dev
  openssl xdg-utils desktop-file-utils libglib2.0-bin
  appstream dpkg-dev file
  libbenchmark-dev clang libclang-rt-14-dev
  libvips-dev libpixman-1-dev
  xdotool python3
  libfontconfig-dev xvfb xauth fonts-dejavu-core
  libqt6svg6
  libreoffice-writer-nogui
)
if [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
