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

# Real output: the outer marker through OpenAL Soft's file writer, analysed.
add_executable(capture_check ${PROJECT_SOURCE_DIR}/tests/sound/capture_check.cpp)
target_link_libraries(capture_check PRIVATE platform gau_warnings)
target_include_directories(capture_check PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME sound/capture
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DCHECK=$<TARGET_FILE:capture_check> -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/sound/capture.gh
    -DWORK=${CMAKE_BINARY_DIR}/sound-capture -P ${PROJECT_SOURCE_DIR}/tests/sound/run_capture.cmake)
set_tests_properties(sound/capture PROPERTIES LABELS scenario)
# The same scenario where OpenAL Soft has no output (a configuration naming
# no driver stands for a machine without audio, and keeps a developer's
# speakers quiet): the device fails and the run passes silent.
add_test(NAME scenario/sound/capture_silent.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/tests/sound/capture.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/sound/capture_silent.gh PROPERTIES LABELS scenario
  ENVIRONMENT "ALSOFT_CONF=${PROJECT_SOURCE_DIR}/tests/sound/no_output.conf")

# gaugehost's recording device.
gau_unit_test(sound_recorder_tests ${PROJECT_SOURCE_DIR}/tests/sound/recorder_test.cpp)
target_link_libraries(sound_recorder_tests PRIVATE gaugehost_core)

# SOUND inside the whole module, on the fake device, with the sound files
# below a simulator folder of the test's own.
gau_unit_test(sound_gauge_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/sound/sound_gauge_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/sound/fake_device.cpp
  ${PROJECT_SOURCE_DIR}/sound/generated.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp)
set_target_properties(sound_gauge_tests PROPERTIES ENABLE_EXPORTS ON)
