# The copy engine and the wait box with the real Windows backends, under Wine and Xvfb.
if(DEFINED SETUP_WIN32_BUILD_DIR AND EXISTS /usr/lib/wine/wine)
  add_test(NAME wine_engine_probe COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/engine-probe.sh ${SETUP_WIN32_BUILD_DIR})
  set_tests_properties(wine_engine_probe PROPERTIES TIMEOUT 300)
endif()
