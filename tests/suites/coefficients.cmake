# --- coefficient file and service panel ----------------------------------------------
# The table, its file through a simulator folder of the test's own (the
# executable exports gaugehost_sim_root, as the host does) and the panel's steps.
gau_unit_test(coefficient_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/coefficients_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/coefficients.cpp)
set_target_properties(coefficient_tests PROPERTIES ENABLE_EXPORTS ON)

# The panel through the module: ABSU_sys's start and frame end, AP_Service's
# texts, lamps, steps and save, the window events.
gau_unit_test(coefficient_panel_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/autopilot/coefficient_panel_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp)
set_target_properties(coefficient_panel_tests PROPERTIES ENABLE_EXPORTS ON)

# The example and its second run on the same simulator folder.
add_test(NAME scenario/examples/coefficients.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/coefficients.gh
    -DSECOND=${PROJECT_SOURCE_DIR}/examples/coefficients-again.gh
    -DROOT=${CMAKE_CURRENT_BINARY_DIR}/coefficients_root
    -P ${PROJECT_SOURCE_DIR}/tests/run_example_pair.cmake)
set_tests_properties(scenario/examples/coefficients.gh PROPERTIES LABELS scenario)
