# --- flight instruments, lights and gear lever ------------------------------------
# The instruments and the lights' rules stepped from explicit inputs: no host, no gauges.
gau_unit_test(instruments_tests ${PROJECT_SOURCE_DIR}/tests/systems/instruments_test.cpp
  ${PROJECT_SOURCE_DIR}/systems/instruments.cpp ${PROJECT_SOURCE_DIR}/systems/lights.cpp)

# The gauges inside the whole module, through their records and a fake host.
gau_unit_test(instrument_gauge_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/systems/instrument_gauges_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp)
set_target_properties(instrument_gauge_tests PROPERTIES ENABLE_EXPORTS ON)

# The example: a night departure, run as a scenario.
add_test(NAME scenario/examples/night_departure.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/night_departure.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/night_departure.gh PROPERTIES LABELS scenario)
