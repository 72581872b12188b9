# Windows (32-bit, mingw-w64): SETUP.EXE, Setup32.dll and the end-to-end driver.
enable_language(RC)
setup_sources(WIN32_SOURCES src/platform/win32)
setup_library(setup_win32 SOURCES ${WIN32_SOURCES} DEPS setup_core)
include(cmake/WindowsTargets.cmake)
