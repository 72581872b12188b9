# The file system that misbehaves on purpose (tests/faultfs), beside the setup program, for
# the command-line test that reads a medium through it (tests/cli/read-faults.sh). Without
# libfuse3 it is not built and that test fails, saying so.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FAULTFS_FUSE3 IMPORTED_TARGET fuse3)
if(FAULTFS_FUSE3_FOUND)
  add_executable(faultfs ${CMAKE_CURRENT_SOURCE_DIR}/tests/faultfs/faultfs.c
                         ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/passthroughfs.c)
  target_include_directories(faultfs PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
  target_link_libraries(faultfs PRIVATE PkgConfig::FAULTFS_FUSE3)
else()
  message(WARNING "libfuse3 not installed (scripts/install-deps.sh installs it): faultfs is not built, cli_read-faults will fail")
endif()
