# The source tree keeps its layers: no include points up a layer, no two files include each
# other (tests/layers/check-layers.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/check-layers.py
         ${CMAKE_CURRENT_SOURCE_DIR})
set_tests_properties(layers PROPERTIES LABELS layers)
