# --- joystick setup panel ---------------------------------------------------------
# Its steps, lock, lamps and texts on small fixtures; the names through the
# device layer on a scripted backend.
gau_unit_test(joy_panel_tests
  ${PROJECT_SOURCE_DIR}/tests/input/joy_panel_test.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_panel.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_device.cpp
  ${PROJECT_SOURCE_DIR}/input/key_channels.cpp
  ${PROJECT_SOURCE_DIR}/input/joy.cpp
  ${PROJECT_SOURCE_DIR}/input/key_actions.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_at.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_file.cpp)

# The setup example, run by scripts/demo.
add_test(NAME scenario/examples/joystick_setup.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/joystick_setup.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/joystick_setup.gh PROPERTIES LABELS scenario)
