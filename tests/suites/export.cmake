# --- hydraulic inputs and cockpit export -----------------------------------------
# The cockpit export of HydroInOut and HydroTest.
gau_unit_test(export_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/export_test.cpp ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp)
set_target_properties(export_tests PROPERTIES ENABLE_EXPORTS ON)

# The cockpit export on an ILS approach, as scripts/demo runs it.
add_test(NAME scenario/examples/ils-export.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/ils-export.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/ils-export.gh PROPERTIES LABELS scenario)
