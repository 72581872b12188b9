# Linux: the posix, scripted and text-mode backends, the setup program, tests, benchmarks.
setup_sources(POSIX_SOURCES src/platform/posix/dospath src/platform/posix/registry src/platform/posix/profile
              src/platform/posix/files)
setup_library(setup_posix SOURCES ${POSIX_SOURCES} DEPS setup_core)

find_library(NEWT_LIBRARY newt REQUIRED)
# newt draws with S-Lang; the terminal backend also asks it for keys already typed.
find_library(SLANG_LIBRARY slang REQUIRED)
setup_sources(NEWT_SOURCES src/platform/newt)
setup_library(setup_newt SOURCES ${NEWT_SOURCES} DEPS setup_posix setup_core ${NEWT_LIBRARY} ${SLANG_LIBRARY})
add_executable(setup src/main/LinuxMain.cpp)
target_link_libraries(setup PRIVATE setup_run setup_newt setup_headless setup_posix setup_core)

if(SETUP_BUILD_TESTS)
  enable_testing()
  find_package(GTest REQUIRED)
  include(GoogleTest)
  setup_sources(SUPPORT_SOURCES tests/support)
  setup_library(test_support SOURCES ${SUPPORT_SOURCES} DEPS setup_run setup_headless setup_posix setup_core GTest::gtest GTest::gmock)
  target_include_directories(test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  # One test program per folder below tests/unit, which mirrors src/ (run/upkeep gives
  # run_upkeep_tests).
  file(GLOB TEST_AREAS LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/*
       ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit/*/*)
  foreach(area_dir IN LISTS TEST_AREAS)
    if(IS_DIRECTORY ${area_dir})
      file(RELATIVE_PATH area ${CMAKE_CURRENT_SOURCE_DIR}/tests/unit ${area_dir})
      string(REPLACE "/" "_" area ${area})
      file(GLOB area_sources CONFIGURE_DEPENDS ${area_dir}/*.cpp)
      if(area_sources)
        add_executable(${area}_tests ${area_sources})
        target_link_libraries(${area}_tests PRIVATE test_support GTest::gtest_main)
        gtest_discover_tests(${area}_tests DISCOVERY_TIMEOUT 60
          PROPERTIES ENVIRONMENT "SETUP_SOURCE_ROOT=${CMAKE_CURRENT_SOURCE_DIR};SETUP_BINARY_ROOT=${CMAKE_BINARY_DIR}")
      endif()
    endif()
  endforeach()
  # Programs driven by the tests from outside (tmux, Wine) register themselves here.
  file(GLOB EXTRA_TEST_SCRIPTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/cmake/*.cmake)
  foreach(script IN LISTS EXTRA_TEST_SCRIPTS)
    include(${script})
  endforeach()
endif()

if(SETUP_BUILD_BENCHMARKS)
  file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp)
  foreach(bench IN LISTS BENCH_SOURCES)
    get_filename_component(name ${bench} NAME_WE)
    add_executable(${name} ${bench})
    target_link_libraries(${name} PRIVATE setup_run setup_headless setup_posix setup_core)
  endforeach()
  # The share benchmark's file system: a folder seen through FUSE with a delay on every
  # metadata request (scripts/bench-share.sh). It needs libfuse3, which the test command
  # installs; building only the program (scripts/run-sample.sh) goes without it.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(FUSE3 IMPORTED_TARGET fuse3)
  if(FUSE3_FOUND)
    add_executable(latencyfs ${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/latencyfs/latencyfs.c)
    target_link_libraries(latencyfs PRIVATE PkgConfig::FUSE3)
  else()
    message(STATUS "libfuse3 not installed: the share benchmark's file system (latencyfs) is not built")
  endif()
endif()
