# 64-bit Windows cross build with mingw-w64: the test and compatibility build.
set(SETUP_MINGW_PROCESSOR x86_64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw.cmake)
