# Windows cross build with mingw-w64 for the processor in SETUP_MINGW_PROCESSOR (i686 or
# x86_64); included by the toolchain file of each Windows preset.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${SETUP_MINGW_PROCESSOR})
# The compilers with the posix thread model: std::thread and std::mutex need it (the win32
# model of GCC 12 has neither); linked statically, winpthreads needs no DLL beside the program.
set(CMAKE_C_COMPILER ${SETUP_MINGW_PROCESSOR}-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER ${SETUP_MINGW_PROCESSOR}-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER ${SETUP_MINGW_PROCESSOR}-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${SETUP_MINGW_PROCESSOR}-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
