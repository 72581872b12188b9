#!/usr/bin/env bash
# The test command: installs what is needed, builds the Windows program (SETUP.EXE,
# Setup32.dll, the end-to-end driver) and the Linux program, and runs every test:
# the native suites (with sanitizers), the terminal tests in tmux and the Windows
# end-to-end tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset win32 -G Ninja
cmake --build build/win32 -j2

cmake --preset native-debug -G Ninja -DSETUP_WIN32_BUILD_DIR="$PWD/build/win32"
cmake --build build/native-debug -j2

ctest --test-dir build/native-debug --output-on-failure --timeout 600
