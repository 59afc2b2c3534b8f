# --- flight data recorder --------------------------------------------------------
# The recorder stepped from explicit inputs, writing into a simulator folder
# of the test's own (the executable exports gaugehost_sim_root, as the host
# does).
# Its files are read back by gaugehost plot's reader.
gau_unit_test(recorder_tests
  ${PROJECT_SOURCE_DIR}/tests/recorder/recorder_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp
  ${PROJECT_SOURCE_DIR}/recorder/recorder.cpp
  ${PROJECT_SOURCE_DIR}/systems/state.cpp
  ${PROJECT_SOURCE_DIR}/host/recording.cpp ${PROJECT_SOURCE_DIR}/host/strip_chart.cpp)
set_target_properties(recorder_tests PROPERTIES ENABLE_EXPORTS ON)

find_package(tinyxml2 REQUIRED)
# gaugehost plot's reader of recorder files and the plot it draws; the SVG
# read back as XML.
gau_unit_test(recording_plot_tests ${PROJECT_SOURCE_DIR}/tests/recorder/plot_test.cpp)
target_link_libraries(recording_plot_tests PRIVATE gaugehost_core tinyxml2::tinyxml2)

# --- micro-benchmark (built, not run by CTest) ------------------------------------
add_executable(recorder_bench ${PROJECT_SOURCE_DIR}/tests/bench/recorder_bench.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp
  ${PROJECT_SOURCE_DIR}/recorder/recorder.cpp ${PROJECT_SOURCE_DIR}/systems/state.cpp)
target_link_libraries(recorder_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(recorder_bench PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(recorder_bench PROPERTIES ENABLE_EXPORTS ON)

# The example descends onto an ILS recording, and its recording is plotted.
add_test(NAME scenario/examples/recorder.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/recorder.gh
    -DROOT=${CMAKE_CURRENT_BINARY_DIR}/recorder-example
    -P ${PROJECT_SOURCE_DIR}/tests/recorder/run_example.cmake)
set_tests_properties(scenario/examples/recorder.gh PROPERTIES LABELS scenario)
