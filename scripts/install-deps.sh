#!/usr/bin/env bash
# Installs the Debian 12 packages that building and testing need, if they are missing.
#
#   bash scripts/install-deps.sh            everything: both Windows builds, Wine, the tests
#   bash scripts/install-deps.sh --linux    only what the Linux program needs to build and run
set -euo pipefail

LINUX_PACKAGES=(cmake ninja-build g++ pkg-config libnewt-dev libxxhash-dev)
PACKAGES=(
  "${LINUX_PACKAGES[@]}" python3
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libfuse3-dev fuse3 rsync xxhash
  clang libclang-rt-14-dev
  tmux ccache
  mingw-w64
  xorriso genisoimage strace
  wine wine32:i386 wine64 xvfb xauth x11-utils imagemagick
  osslsigncode openssl
)

case "${1:-}" in
  --linux) PACKAGES=("${LINUX_PACKAGES[@]}") ;;
  "") ;;
  *) echo "Aufruf: $0 [--linux]" >&2; exit 2 ;;
esac

SUDO=()
if [ "$(id -u)" -ne 0 ]; then SUDO=(sudo); fi

needs_i386=false
for pkg in "${PACKAGES[@]}"; do [[ $pkg == *:i386 ]] && needs_i386=true; done
if $needs_i386 && ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${SUDO[@]}" dpkg --add-architecture i386
fi

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installiere ${missing[*]} ..."
  "${SUDO[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
