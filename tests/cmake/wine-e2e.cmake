# The Windows build under Wine and Xvfb: the end-to-end scenarios of tests/e2e/scenarios, in
# which tests/e2e/driver acts as the user of SETUP.EXE, and the probes of the Win32 user
# interface (dialog templates, dialog window), the drive and engine probes. Configure with
# -DSETUP_WIN32_BUILD_DIR=<the built win32 preset>.
if(DEFINED SETUP_WIN32_BUILD_DIR AND EXISTS /usr/lib/wine/wine)
  get_filename_component(e2e_build "${SETUP_WIN32_BUILD_DIR}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  set(e2e_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e)
  # One Wine prefix per test run, made once; each test starts from a private copy of it.
  set(e2e_template ${CMAKE_BINARY_DIR}/wine-e2e/template-prefix)

  add_test(NAME wine_prefix_prepare COMMAND bash ${e2e_dir}/wine-env.sh --prepare ${e2e_template})
  set_tests_properties(wine_prefix_prepare PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 400 LABELS wine)
  add_test(NAME wine_prefix_remove COMMAND bash ${e2e_dir}/wine-env.sh --remove ${e2e_template})
  set_tests_properties(wine_prefix_remove PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 120 LABELS wine)

  set(e2e_test_properties FIXTURES_REQUIRED wine_prefix ENVIRONMENT "SETUP_WINE_TEMPLATE=${e2e_template}"
                          TIMEOUT 600 LABELS wine)

  file(GLOB e2e_scenarios CONFIGURE_DEPENDS ${e2e_dir}/scenarios/*.sh)
  foreach(scenario IN LISTS e2e_scenarios)
    get_filename_component(name ${scenario} NAME_WE)
    add_test(NAME e2e_${name} COMMAND bash ${scenario} ${e2e_build})
    set_tests_properties(e2e_${name} PROPERTIES ${e2e_test_properties})
  endforeach()

  foreach(probe IN ITEMS dialog_templates dialog_window)
    add_test(NAME wine_${probe} COMMAND bash ${e2e_dir}/run-probe.sh ${e2e_build} ${probe})
    set_tests_properties(wine_${probe} PROPERTIES ${e2e_test_properties})
  endforeach()

  # Probes with checks of their own: the drive measurement with the real Setup32.dll (free
  # space and cluster size of C: against the host, the VWIN32 call as Windows 98, a missing
  # library), and the copy engine with the wait box and the real registry.
  foreach(probe IN ITEMS drive engine)
    add_test(NAME wine_${probe}_probe COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/${probe}-probe.sh ${e2e_build})
    set_tests_properties(wine_${probe}_probe PROPERTIES ${e2e_test_properties})
  endforeach()
endif()
