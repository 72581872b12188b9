#!/usr/bin/env bash
# The test command: installs what is needed, builds the Windows programs (SETUP.EXE,
# Setup32.dll, the end-to-end driver and the probes, 32-bit and 64-bit) and the Linux
# program, and runs every test: the native suites (with sanitizers), the terminal tests in
# tmux and the Windows end-to-end tests under Wine.
#
# The Wine tests drive the 32-bit build where this machine runs 32-bit programs, otherwise
# the 64-bit build under wine64; SETUP_WINE_ARCH=32 or 64 forces the choice.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

# Compiler output is cached (ccache): a second run, or a clone in another folder, compiles
# only what changed. Paths below the checkout are hashed relative to it.
export CMAKE_CXX_COMPILER_LAUNCHER=ccache CMAKE_C_COMPILER_LAUNCHER=ccache
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1

# Decided once, before anything is built: a machine where no Wine starts fails here.
read -r wine_arch wine_loader < <(bash tests/e2e/wine-env.sh --arch) ||
  { echo "test.sh: the Windows tests cannot run on this machine (see above)" >&2; exit 1; }
echo "test.sh: the Wine tests drive the ${wine_arch}-bit Windows build (build/win${wine_arch}) under ${wine_loader}"

for preset in win32 win64; do
  cmake --preset "$preset" -G Ninja
  cmake --build "build/$preset" -j2
done

cmake --preset native-debug -G Ninja -DSETUP_WINDOWS_BUILD_DIR="$PWD/build/win${wine_arch}" -DSETUP_WINE_ARCH="$wine_arch"
cmake --build build/native-debug -j2

ctest --test-dir build/native-debug --output-on-failure --timeout 600
