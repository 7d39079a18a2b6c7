#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Linkpace need.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev libicu-dev
  fp-utils libchm-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  iproute2 strace xvfb x11-utils imagemagick fonts-dejavu-core
  qt6-translations-l10n desktop-file-utils appstream dpkg-dev file
  polkitd pkexec dbus
  dbus python3-dbusmock
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
