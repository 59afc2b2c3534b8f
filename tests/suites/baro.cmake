# --- barometric altimeters -----------------------------------------------------
# The units stepped from explicit inputs: no host, no gauges.
gau_unit_test(baro_tests ${PROJECT_SOURCE_DIR}/tests/radio/baro_test.cpp
  ${PROJECT_SOURCE_DIR}/radio/baro.cpp)

# The example on the airfield, run as a scenario.
add_test(NAME scenario/examples/altimeters.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/altimeters.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/altimeters.gh PROPERTIES LABELS scenario)
