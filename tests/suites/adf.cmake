# --- ADFs, distance indicators, VHF radios, audio selector ----------------------
# The systems stepped from explicit inputs: no host, no gauges.
gau_unit_test(adf_tests
  ${PROJECT_SOURCE_DIR}/tests/radio/adf_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/radio/radios_test.cpp
  ${PROJECT_SOURCE_DIR}/radio/adf.cpp
  ${PROJECT_SOURCE_DIR}/radio/radios.cpp
  ${PROJECT_SOURCE_DIR}/systems/state.cpp)

# The gauges inside the whole module, through their records and a fake host
# whose ADFs and COM radios follow their events.
gau_unit_test(adf_gauge_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/radio/adf_gauges_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp)
set_target_properties(adf_gauge_tests PROPERTIES ENABLE_EXPORTS ON)

# The example: NDB homing, distances, COM tuning, run as a scenario.
add_test(NAME scenario/examples/adf_dme_com.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/adf_dme_com.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/adf_dme_com.gh PROPERTIES LABELS scenario)
