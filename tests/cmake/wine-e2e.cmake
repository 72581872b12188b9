# The Windows build under Wine and Xvfb: the end-to-end scenarios of tests/e2e/scenarios, in
# which tests/e2e/driver acts as the user of SETUP.EXE, and the probes of the Win32 user
# interface (dialog templates, dialog window), the drive and engine probes. Configure with
# -DSETUP_WINDOWS_BUILD_DIR=<the built win32 or win64 preset> and -DSETUP_WINE_ARCH=32 or 64
# (the bitness of that build; scripts/test.sh chooses both for this machine).
if(DEFINED SETUP_WINDOWS_BUILD_DIR)
  get_filename_component(e2e_build "${SETUP_WINDOWS_BUILD_DIR}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  set(e2e_dir ${CMAKE_CURRENT_SOURCE_DIR}/tests/e2e)
  # One Wine prefix per test run, made once; each test starts from a private copy of it.
  set(e2e_template ${CMAKE_BINARY_DIR}/wine-e2e/template-prefix)

  set(wine_arch_environment "")
  if(DEFINED SETUP_WINE_ARCH)
    if(NOT SETUP_WINE_ARCH MATCHES "^(32|64)$")
      message(FATAL_ERROR "SETUP_WINE_ARCH must be 32 or 64, not '${SETUP_WINE_ARCH}'")
    endif()
    set(wine_arch_environment "SETUP_WINE_ARCH=${SETUP_WINE_ARCH}")
  endif()

  add_test(NAME wine_prefix_prepare COMMAND bash ${e2e_dir}/wine-env.sh --prepare ${e2e_template})
  set_tests_properties(wine_prefix_prepare PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 400 LABELS wine
                                                      ENVIRONMENT "${wine_arch_environment}")
  add_test(NAME wine_prefix_remove COMMAND bash ${e2e_dir}/wine-env.sh --remove ${e2e_template})
  set_tests_properties(wine_prefix_remove PROPERTIES FIXTURES_CLEANUP wine_prefix TIMEOUT 120 LABELS wine)

  # A test that runs in a copy of the template prefix.
  # The Linux program too, for scenarios that check a medium before they make its image.
  set(linux_program_environment "")
  if(TARGET setup)
    set(linux_program_environment "SETUP_LINUX_PROGRAM=$<TARGET_FILE:setup>")
  endif()
  function(add_wine_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 600 LABELS wine
                         ENVIRONMENT "SETUP_WINE_TEMPLATE=${e2e_template};${wine_arch_environment};${linux_program_environment}")
  endfunction()

  file(GLOB e2e_scenarios CONFIGURE_DEPENDS ${e2e_dir}/scenarios/*.sh)
  foreach(scenario IN LISTS e2e_scenarios)
    get_filename_component(name ${scenario} NAME_WE)
    add_wine_test(e2e_${name} bash ${scenario} ${e2e_build})
  endforeach()

  foreach(probe IN ITEMS dialog_templates dialog_window paced_controls file_copy manifest_check scaled_pictures)
    add_wine_test(wine_${probe} bash ${e2e_dir}/run-probe.sh ${e2e_build} ${probe})
  endforeach()
  # The Windows directory search: its light first step, the fall-back to FindFirstFileA, and
  # the attributes of the entries.
  add_wine_test(wine_directory_search bash ${e2e_dir}/run-probe.sh ${e2e_build} directory_search)

  # Probes with checks of their own: the drive measurement with the real Setup32.dll (free
  # space and cluster size of C: against the host, the VWIN32 call as Windows 98, a missing
  # library), the copy engine with the wait box and the real registry, the file copy onto
  # a full drive, and the changes below a confining folder with Unix links planted in it.
  foreach(probe IN ITEMS drive engine copy confined)
    add_wine_test(wine_${probe}_probe bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/wine/${probe}-probe.sh ${e2e_build})
  endforeach()
endif()
