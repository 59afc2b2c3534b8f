# --- coefficient file and service panel ----------------------------------------------
# The table, its file through a simulator folder of the test's own (the
# executable exports gaugehost_sim_root, as the host does) and the panel's steps.
gau_unit_test(coefficient_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/coefficients_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/coefficients.cpp)
set_target_properties(coefficient_tests PROPERTIES ENABLE_EXPORTS ON)
