# Signing the Windows programs with scripts/sign.sh and a throwaway certificate authority
# (no Wine needed). Registered when the native build is configured with
# -DSETUP_WINDOWS_BUILD_DIR=<the built win32 or win64 preset>.
if(DEFINED SETUP_WINDOWS_BUILD_DIR)
  get_filename_component(sign_build "${SETUP_WINDOWS_BUILD_DIR}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
  add_test(NAME sign_verify COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/tests/sign/sign-test.sh ${sign_build})
  set_tests_properties(sign_verify PROPERTIES TIMEOUT 300 LABELS sign)
endif()
