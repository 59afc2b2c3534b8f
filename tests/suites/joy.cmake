# --- joystick layer ---------------------------------------------------------------
# The device layer on a scripted backend, JoySYS's steps on small fixtures and
# joy.cfg through a simulator folder of the test's own (the executable exports
# gaugehost_sim_root, as the host does).
gau_unit_test(joy_tests
  ${PROJECT_SOURCE_DIR}/tests/input/joy_device_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/input/joy_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/input/key_actions_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/input/joy_file_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/frame/profile_writer_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_device.cpp
  ${PROJECT_SOURCE_DIR}/input/key_channels.cpp
  ${PROJECT_SOURCE_DIR}/input/joy.cpp
  ${PROJECT_SOURCE_DIR}/input/key_actions.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_at.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_file.cpp)
set_target_properties(joy_tests PROPERTIES ENABLE_EXPORTS ON)

# The example on two virtual sticks, run as a scenario.
add_test(NAME scenario/examples/joystick.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/joystick.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/joystick.gh PROPERTIES LABELS scenario)

# Micro-benchmarks (built, not run by CTest): one save, one frame.
find_package(benchmark REQUIRED)
add_executable(joy_bench ${PROJECT_SOURCE_DIR}/tests/bench/joy_bench.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_device.cpp ${PROJECT_SOURCE_DIR}/input/key_channels.cpp
  ${PROJECT_SOURCE_DIR}/input/joy.cpp ${PROJECT_SOURCE_DIR}/input/key_actions.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_at.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_file.cpp)
target_link_libraries(joy_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(joy_bench PRIVATE ${PROJECT_SOURCE_DIR})

# The SDL backend on virtual joysticks made inside the test.
gau_unit_test(joy_sdl_tests ${PROJECT_SOURCE_DIR}/tests/input/joy_sdl_test.cpp
  ${PROJECT_SOURCE_DIR}/input/joy_device.cpp)

# The host's joy verb.
gau_unit_test(joy_host_tests ${PROJECT_SOURCE_DIR}/tests/host/joy_verbs_test.cpp)
target_link_libraries(joy_host_tests PRIVATE gaugehost_core)
