# --- annunciator panels --------------------------------------------------------------
# The lamp conditions from explicit inputs: no host, no gauges.
gau_unit_test(annunciator_tests ${PROJECT_SOURCE_DIR}/tests/systems/annunciators_test.cpp
  ${PROJECT_SOURCE_DIR}/systems/annunciators.cpp)

# The example: an ILS approach over the three markers, run as a scenario.
add_test(NAME scenario/examples/annunciators.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/annunciators.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/annunciators.gh PROPERTIES LABELS scenario)
