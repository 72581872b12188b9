# The tests of the terminal backend's own logic (layout, text, list, progress, folders) need
# its library; the backend is only built on Linux.
if(TARGET newt_tests AND TARGET setup_newt)
  target_link_libraries(newt_tests PRIVATE setup_newt)
endif()
