# --- autopilot mode logic ---------------------------------------------------------
# The steps alone: no host, no gauges.
gau_unit_test(absu_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/absu_test.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp)

# The example panel, run as a scenario.
add_test(NAME scenario/examples/autopilot-panel.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/autopilot-panel.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/autopilot-panel.gh PROPERTIES LABELS scenario)

# --- vertical gyros, attitude monitor, attitude director indicators -----------------
gau_unit_test(gyros_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/gyros_test.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/gyros.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp)

# The attitude example, run as a scenario (its plot lands in the working folder).
add_test(NAME scenario/examples/attitude.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/attitude.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/attitude.gh PROPERTIES LABELS scenario)

# The gyros inside the module, with the attitude directors and the course
# system that reads their banks.
gau_unit_test(pkp_gauge_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/autopilot/pkp_gauges_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp)
set_target_properties(pkp_gauge_tests PROPERTIES ENABLE_EXPORTS ON)

# Micro-benchmarks of the gyro step and the directors' values (built, not run
# by CTest).
find_package(benchmark REQUIRED)
add_executable(gyro_bench ${PROJECT_SOURCE_DIR}/tests/bench/gyro_bench.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/gyros.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp)
target_link_libraries(gyro_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(gyro_bench PRIVATE ${PROJECT_SOURCE_DIR})

# --- control laws ----------------------------------------------------------------------
# The stages alone: no host, no gauges.
gau_unit_test(laws_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/laws_test.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp)

# The laws flying gaugehost's flight dynamics at 18 and 60 fps.
gau_unit_test(laws_flight_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/laws_flight_test.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp)
target_link_libraries(laws_flight_tests PRIVATE gaugehost_core)

# Micro-benchmark of one frame of the laws (built, not run by CTest).
add_executable(laws_bench ${PROJECT_SOURCE_DIR}/tests/bench/laws_bench.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp)
target_link_libraries(laws_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(laws_bench PRIVATE ${PROJECT_SOURCE_DIR})

# The example: STAB flying the dynamics, the stabilizer with the flaps, AP
# OFF and hand flight, plotted.
add_test(NAME scenario/examples/autopilot-stab.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/autopilot-stab.gh -DPLOT=autopilot-stab.svg
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/autopilot-stab-out
    -P ${PROJECT_SOURCE_DIR}/tests/world/run_plot.cmake)
set_tests_properties(scenario/examples/autopilot-stab.gh PROPERTIES LABELS scenario)

# --- guidance ------------------------------------------------------------------------
# The steps alone: no host, no gauges (UVO gives the altitude hold its altitude).
gau_unit_test(guidance_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/guidance_test.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_guidance.cpp ${PROJECT_SOURCE_DIR}/radio/baro.cpp)

# Micro-benchmark of one frame of the guidance steps (built, not run by CTest).
add_executable(guidance_bench ${PROJECT_SOURCE_DIR}/tests/bench/guidance_bench.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_guidance.cpp)
target_link_libraries(guidance_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(guidance_bench PRIVATE ${PROJECT_SOURCE_DIR})

# The guidance examples on the dynamics, plotted.
foreach(example ap-heading ap-vor ap-localizer)
  add_test(NAME scenario/examples/${example}.gh
    COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
      -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/${example}.gh -DPLOT=${example}.svg
      -DOUT=${CMAKE_CURRENT_BINARY_DIR}/${example}-out
      -P ${PROJECT_SOURCE_DIR}/tests/world/run_plot.cmake)
  set_tests_properties(scenario/examples/${example}.gh PROPERTIES LABELS scenario)
endforeach()

# The NVU route example flies a route file made from its leg table.
add_test(NAME scenario/examples/ap-nvu-route.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/ap-nvu-route.gh
    -DTABLE=${PROJECT_SOURCE_DIR}/examples/ap-nvu-route.route
    -DROOT=${CMAKE_CURRENT_BINARY_DIR}/ap_nvu_route_root
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/ap-nvu-route-out
    -P ${PROJECT_SOURCE_DIR}/tests/run_route_example.cmake)
set_tests_properties(scenario/examples/ap-nvu-route.gh PROPERTIES LABELS scenario)

# --- autothrottle ----------------------------------------------------------------------
# The frame, the panel's actions and the measured speeds alone: no host, no gauges.
gau_unit_test(at_tests ${PROJECT_SOURCE_DIR}/tests/autopilot/at_test.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_at.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp ${PROJECT_SOURCE_DIR}/systems/airspeed_indicators.cpp)

# The autothrottle inside the module: AT_Pult, US_I, ABSU_sys's events and
# the attitude directors' speed pointer.
gau_unit_test(at_gauge_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/autopilot/at_gauges_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp)
set_target_properties(at_gauge_tests PROPERTIES ENABLE_EXPORTS ON)

# The speed hold on the dynamics, plotted.
add_test(NAME scenario/examples/at-speed.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/at-speed.gh -DPLOT=at-speed.svg
    -DOUT=${CMAKE_CURRENT_BINARY_DIR}/at-speed-out
    -P ${PROJECT_SOURCE_DIR}/tests/world/run_plot.cmake)
set_tests_properties(scenario/examples/at-speed.gh PROPERTIES LABELS scenario)

# Micro-benchmark of one autothrottle frame (built, not run by CTest).
add_executable(at_bench ${PROJECT_SOURCE_DIR}/tests/bench/at_bench.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_at.cpp ${PROJECT_SOURCE_DIR}/autopilot/absu.cpp
  ${PROJECT_SOURCE_DIR}/autopilot/absu_laws.cpp)
target_link_libraries(at_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(at_bench PRIVATE ${PROJECT_SOURCE_DIR})
