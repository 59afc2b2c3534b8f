# --- route files and the route editor (VirtNav) ---------------------------------
# The codec and the editor's steps on records of the test's own: no host.
gau_unit_test(route_tests
  ${PROJECT_SOURCE_DIR}/tests/nvu/route_file_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/nvu/route_editor_test.cpp
  ${PROJECT_SOURCE_DIR}/nav/route.cpp
  ${PROJECT_SOURCE_DIR}/nav/route_editor.cpp
  ${PROJECT_SOURCE_DIR}/nav/nvu.cpp
  ${PROJECT_SOURCE_DIR}/nav/nvu_panels.cpp)

# VirtNav inside the whole module: a fake host, the host's counter, and a
# simulator folder of the test's own (the executable exports the gaugehost_*
# hooks, as the host does).
gau_unit_test(route_gauge_tests $<TARGET_OBJECTS:navcomplex_objects>
  ${PROJECT_SOURCE_DIR}/tests/nvu/route_gauges_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/exchange_env.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp)
set_target_properties(route_gauge_tests PROPERTIES ENABLE_EXPORTS ON)

# gaugehost's routefile command: leg tables and route files.
gau_unit_test(routefile_tests ${PROJECT_SOURCE_DIR}/tests/host/routefile_test.cpp)
target_link_libraries(routefile_tests PRIVATE gaugehost_core)

# The example flight along a route file made from its leg table.
add_test(NAME scenario/examples/nvu_route_file.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/nvu_route_file.gh
    -DTABLE=${PROJECT_SOURCE_DIR}/examples/nvu_route_file.route
    -DROOT=${CMAKE_CURRENT_BINARY_DIR}/route_example_root
    -P ${PROJECT_SOURCE_DIR}/tests/run_route_example.cmake)
set_tests_properties(scenario/examples/nvu_route_file.gh PROPERTIES LABELS scenario)

# Micro-benchmarks of the editor (built, not run by CTest).
find_package(benchmark REQUIRED)
add_executable(route_bench ${PROJECT_SOURCE_DIR}/tests/bench/route_bench.cpp
  ${PROJECT_SOURCE_DIR}/nav/route.cpp ${PROJECT_SOURCE_DIR}/nav/route_editor.cpp
  ${PROJECT_SOURCE_DIR}/nav/nvu.cpp ${PROJECT_SOURCE_DIR}/nav/nvu_panels.cpp)
target_link_libraries(route_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(route_bench PRIVATE ${PROJECT_SOURCE_DIR})
