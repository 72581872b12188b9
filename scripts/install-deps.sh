#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need, if they are missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ python3 pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libnewt-dev tmux
  mingw-w64
  wine wine32:i386 wine64 xvfb xauth x11-utils imagemagick
)

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${SUDO[@]}" dpkg --add-architecture i386
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
