# The Linux profile reader against the Windows profile functions under Wine, on files with
# the tricky parts media carry (tests/wine/ini-reference.py).
if(DEFINED SETUP_WINDOWS_BUILD_DIR)
  add_executable(ini_native ${CMAKE_CURRENT_SOURCE_DIR}/tests/tools/ini_native.cpp)
  target_include_directories(ini_native PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(ini_native PRIVATE setup_posix)
  find_package(Python3 COMPONENTS Interpreter REQUIRED)
  add_test(NAME wine_ini_reference
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/ini-reference.py
                   $<TARGET_FILE:ini_native> ${SETUP_WINDOWS_BUILD_DIR})
  set_tests_properties(wine_ini_reference PROPERTIES TIMEOUT 300 LABELS wine)
  if(DEFINED SETUP_WINE_ARCH)
    set_tests_properties(wine_ini_reference PROPERTIES ENVIRONMENT "SETUP_WINE_ARCH=${SETUP_WINE_ARCH}")
  endif()
endif()
