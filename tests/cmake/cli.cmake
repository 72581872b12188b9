# The setup program without a terminal: whole runs from the command line with standard input
# closed (tests/cli/*.sh; lib.sh is what they share), each given the built program.
if(TARGET setup)
  file(GLOB cli_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/cli/*.sh)
  foreach(script IN LISTS cli_scripts)
    get_filename_component(name ${script} NAME_WE)
    if(NOT name STREQUAL "lib")
      add_test(NAME cli_${name} COMMAND bash ${script} $<TARGET_FILE:setup>)
      set_tests_properties(cli_${name} PROPERTIES TIMEOUT 300 LABELS cli)
    endif()
  endforeach()
endif()
