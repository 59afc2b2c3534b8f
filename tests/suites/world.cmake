# --- world model: atmosphere, encodings, kinematics, radio stations, verbs ----
gau_unit_test(world_tests
  ${PROJECT_SOURCE_DIR}/tests/world/atmosphere_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/encodings_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/flight_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/radio_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/adf_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/verbs_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/controls_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/dynamics_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/ground_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/world/wind_test.cpp)
target_link_libraries(world_tests PRIVATE gaugehost_core)

# The flight dynamics' example flies the same way every time.
add_test(NAME scenario/examples/dynamics_twice
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/dynamics.gh
    -P ${PROJECT_SOURCE_DIR}/tests/world/run_twice.cmake)
set_tests_properties(scenario/examples/dynamics_twice PROPERTIES LABELS scenario)

# The strip chart and the record and plot verbs; the SVG read back as XML.
find_package(tinyxml2 REQUIRED)
gau_unit_test(plot_tests ${PROJECT_SOURCE_DIR}/tests/world/plot_test.cpp)
target_link_libraries(plot_tests PRIVATE gaugehost_core tinyxml2::tinyxml2)

# The hand-flown example takes off, flies its manoeuvres and plots them.
add_test(NAME scenario/examples/hand-flight.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/hand-flight.gh -DPLOT=hand-flight.svg
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/hand-flight-out
    -P ${PROJECT_SOURCE_DIR}/tests/world/run_plot.cmake)
set_tests_properties(scenario/examples/hand-flight.gh PROPERTIES LABELS scenario)

# The twin turboprop takes off, climbs and cruises, and plots it.
add_test(NAME scenario/examples/twin-flight.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/twin-flight.gh -DPLOT=twin-flight.svg
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/twin-flight-out
    -P ${PROJECT_SOURCE_DIR}/tests/world/run_plot.cmake)
set_tests_properties(scenario/examples/twin-flight.gh PROPERTIES LABELS scenario)

# The strip chart on 10^5 frames of 10 values (built, not run by CTest).
add_executable(plot_bench ${PROJECT_SOURCE_DIR}/tests/bench/plot_bench.cpp
  ${PROJECT_SOURCE_DIR}/host/strip_chart.cpp)
target_link_libraries(plot_bench PRIVATE gau_warnings benchmark::benchmark)
target_include_directories(plot_bench PRIVATE ${PROJECT_SOURCE_DIR})
