# The Windows programs: SETUP.EXE, Setup32.dll, the end-to-end driver and the Wine probes.
set(SETUP_WIN32_SYSTEM_LIBS comctl32 shell32 ole32 gdi32 advapi32 user32)
set(SETUP_RESOURCE_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/res/setup.rc)

# windres finds the icon, picture and manifest beside the script and the headers from the root.
set_source_files_properties(${SETUP_RESOURCE_SCRIPT} PROPERTIES
  OBJECT_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/res/setup.ico;${CMAKE_CURRENT_SOURCE_DIR}/res/side.bmp;${CMAKE_CURRENT_SOURCE_DIR}/res/side-large.bmp;${CMAKE_CURRENT_SOURCE_DIR}/res/setup.manifest;${CMAKE_CURRENT_SOURCE_DIR}/res/Strings.h;${CMAKE_CURRENT_SOURCE_DIR}/res/ResourceIds.h")

# A self-contained executable: no mingw run-time DLLs to ship.
function(setup_static_exe target)
  target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
endfunction()

add_executable(SETUP WIN32 src/main/WindowsMain.cpp ${SETUP_RESOURCE_SCRIPT})
set_target_properties(SETUP PROPERTIES OUTPUT_NAME SETUP SUFFIX .EXE)
target_include_directories(SETUP PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/res)
target_link_libraries(SETUP PRIVATE setup_run setup_win32 setup_headless setup_core ${SETUP_WIN32_SYSTEM_LIBS})
target_link_options(SETUP PRIVATE -mwindows)
setup_static_exe(SETUP)

# Our own free-space library, loaded at run time by SETUP.EXE.
file(GLOB SETUP_DLL_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/dll/*.cpp)
add_library(Setup32 SHARED ${SETUP_DLL_SOURCES})
set_target_properties(Setup32 PROPERTIES PREFIX "" OUTPUT_NAME Setup32 SUFFIX .dll)
target_include_directories(Setup32 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
target_link_options(Setup32 PRIVATE -static -static-libgcc -static-libstdc++)

# The end-to-end driver: a console program that acts as the user of SETUP.EXE under Wine.
file(GLOB SETUP_E2E_DRIVER_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/driver/*.cpp)
add_executable(e2e_driver ${SETUP_E2E_DRIVER_SOURCES})
target_link_libraries(e2e_driver PRIVATE ${SETUP_WIN32_SYSTEM_LIBS})
setup_static_exe(e2e_driver)

# Probe programs run under Wine: one console program per file, with the program's resources.
file(GLOB SETUP_WINE_PROBES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/*.cpp)
foreach(probe IN LISTS SETUP_WINE_PROBES)
  get_filename_component(probe_name ${probe} NAME_WE)
  add_executable(${probe_name} ${probe} ${SETUP_RESOURCE_SCRIPT})
  target_include_directories(${probe_name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/res
                                                   ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${probe_name} PRIVATE setup_win32 setup_core ${SETUP_WIN32_SYSTEM_LIBS})
  setup_static_exe(${probe_name})
endforeach()

# A Setup32.dll that reports only 10 K free, for the end-to-end test of a drive that is too
# full: build/<dir>/lowspace/Setup32.dll, put beside SETUP.EXE in place of the real one.
add_library(Setup32_lowspace SHARED ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e/lowspace/Setup32.cpp)
set_target_properties(Setup32_lowspace PROPERTIES PREFIX "" OUTPUT_NAME Setup32 SUFFIX .dll
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lowspace ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lowspace
  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lowspace)
target_link_options(Setup32_lowspace PRIVATE -static -static-libgcc -static-libstdc++)
