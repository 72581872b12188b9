# The fuzz targets of tests/fuzz, built with clang as a project of their own, and each
# target's seed corpus (tests/fuzz/corpus/<target>) run through it once: the inputs that
# once found faults stay tests. scripts/fuzz.sh fuzzes for longer.
find_program(SETUP_CLANGXX NAMES clang++ clang++-14)
if(SETUP_CLANGXX)
  include(ExternalProject)
  set(fuzz_build ${CMAKE_BINARY_DIR}/fuzz)
  ExternalProject_Add(fuzz_targets
    SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz
    BINARY_DIR ${fuzz_build}
    CMAKE_ARGS -DCMAKE_CXX_COMPILER=${SETUP_CLANGXX}
    # One job: the build around it already runs its own.
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${fuzz_build} -j1
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  file(GLOB fuzz_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  foreach(source IN LISTS fuzz_sources)
    get_filename_component(name ${source} NAME_WE)
    # -runs=0: every input of the corpus once, no new ones; a failing input is copied to
    # the fuzz build directory.
    add_test(NAME fuzz_corpus_${name}
             COMMAND ${fuzz_build}/${name} -runs=0 -artifact_prefix=${fuzz_build}/${name}-
                     ${CMAKE_CURRENT_SOURCE_DIR}/tests/fuzz/corpus/${name})
    set_tests_properties(fuzz_corpus_${name} PROPERTIES LABELS fuzz TIMEOUT 300)
  endforeach()
else()
  message(WARNING "clang++ not found: the fuzz corpora are not run (scripts/install-deps.sh installs clang)")
endif()
