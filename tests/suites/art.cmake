# --- panel art ------------------------------------------------------------------
# The generator in process against the modules' element trees; it loads the
# built modules, which find the host hooks in the test executable.
gau_unit_test(art_tests ${PROJECT_SOURCE_DIR}/tests/art/art_test.cpp)
target_link_libraries(art_tests PRIVATE gaugehost_art)
set_target_properties(art_tests PROPERTIES ENABLE_EXPORTS ON)
target_compile_definitions(art_tests PRIVATE GAU_TEST_MODULE_DIR="${GAU_MODULE_DIR}")
add_dependencies(art_tests navcomplex airdata radiopanel)
if(TARGET twinpanel)
  add_dependencies(art_tests twinpanel)
endif()

# Two runs of `gaugehost art` give the same bytes.
add_test(NAME art/deterministic
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DMODULE=navcomplex -DWORK=${CMAKE_BINARY_DIR}/art-twice
    -P ${PROJECT_SOURCE_DIR}/tests/art/run_twice.cmake)
set_tests_properties(art/deterministic PROPERTIES LABELS unit)
