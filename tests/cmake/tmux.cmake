# The setup program in a terminal: whole runs in tmux on a copy of the sample medium
# (tests/tmux/*.sh; lib.sh is what they share), each given the built program.
if(TARGET setup)
  file(GLOB tmux_scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/tmux/*.sh)
  foreach(script IN LISTS tmux_scripts)
    get_filename_component(name ${script} NAME_WE)
    if(NOT name STREQUAL "lib")
      add_test(NAME tmux_${name} COMMAND bash ${script} ${CMAKE_BINARY_DIR}/setup)
      set_tests_properties(tmux_${name} PROPERTIES TIMEOUT 180 LABELS tmux)
    endif()
  endforeach()
endif()
