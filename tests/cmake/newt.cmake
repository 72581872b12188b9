# The tests of the terminal backend's own logic (layout, text, list, progress, folders) need
# its library; the backend is only built on Linux.
if(TARGET platform_newt_tests AND TARGET setup_newt)
  target_link_libraries(platform_newt_tests PRIVATE setup_newt)
endif()
