# --- sound: WAVE files, buffer operations, SOUND ------------------------------
# The parser and writer alone: no host, no device.
gau_unit_test(wave_tests ${PROJECT_SOURCE_DIR}/tests/sound/wave_test.cpp
  ${PROJECT_SOURCE_DIR}/sound/wave.cpp)

# SOUND's steps and the buffer operations on a fake device, with the
# generated files in a folder of the test's own.
gau_unit_test(sound_tests ${PROJECT_SOURCE_DIR}/tests/sound/sound_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/sound/fake_device.cpp
  ${PROJECT_SOURCE_DIR}/sound/wave.cpp ${PROJECT_SOURCE_DIR}/sound/buffers.cpp
  ${PROJECT_SOURCE_DIR}/sound/sound.cpp ${PROJECT_SOURCE_DIR}/sound/generated.cpp
  ${PROJECT_SOURCE_DIR}/systems/state.cpp)
set_target_properties(sound_tests PROPERTIES ENABLE_EXPORTS ON)

# The OpenAL device rendered through a loopback device (skipped where
# OpenAL Soft is not installed).
gau_unit_test(openal_tests ${PROJECT_SOURCE_DIR}/tests/sound/openal_test.cpp
  ${PROJECT_SOURCE_DIR}/sound/wave.cpp)

# The example approach over the markers, run as a scenario.
add_test(NAME scenario/examples/sound_approach.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/sound_approach.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/sound_approach.gh PROPERTIES LABELS scenario)
