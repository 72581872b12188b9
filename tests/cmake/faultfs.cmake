# The file system that misbehaves on purpose (tests/faultfs), beside the setup program, for
# the command-line test that reads a medium through it (tests/cli/read-faults.sh). Without
# libfuse3 it is not built and that test fails, saying so.
add_passthrough_fs(faultfs ${CMAKE_CURRENT_SOURCE_DIR}/tests/faultfs/faultfs.c)
if(NOT faultfs_BUILT)
  message(WARNING "libfuse3 not installed (scripts/install-deps.sh installs it): faultfs is not built, cli_read-faults will fail")
endif()
