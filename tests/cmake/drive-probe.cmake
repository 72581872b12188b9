# The drive measurement of the Windows build under Wine: free space and cluster size of C:
# against the host, the VWIN32 call as Windows 98, and the message when Setup32.dll is missing.
if(DEFINED SETUP_WIN32_BUILD_DIR AND EXISTS /usr/lib/wine/wine)
  add_test(NAME wine_drive_probe COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/drive-probe.sh ${SETUP_WIN32_BUILD_DIR})
  set_tests_properties(wine_drive_probe PROPERTIES TIMEOUT 300 LABELS wine)
endif()
