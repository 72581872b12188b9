# The source tree keeps its layers (tests/layers/check-layers.py), and the check itself
# catches each fault planted into a small tree (tests/layers/planted-faults.py).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME layers COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/check-layers.py
         ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME layers_planted_faults COMMAND ${Python3_EXECUTABLE}
         ${CMAKE_CURRENT_SOURCE_DIR}/tests/layers/planted-faults.py)
set_tests_properties(layers layers_planted_faults PROPERTIES LABELS layers)
