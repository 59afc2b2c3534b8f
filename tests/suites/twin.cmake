# --- twinpanel: the twin-turboprop module -------------------------------------
# The module's objects compiled into the test, driven through its gauge
# callbacks, with the host's hooks the module looks for exported from the
# test: labels, the simulator folder, the fake sound device and a keyboard.
gau_unit_test(twin_tests $<TARGET_OBJECTS:twinpanel_objects>
  ${PROJECT_SOURCE_DIR}/tests/twin/config_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/module_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/keyboard_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/gau_sound_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/autopilot_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/kursmp_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/heading_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/nas1_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/joyset_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/twin/keyhook_env.cpp
  ${PROJECT_SOURCE_DIR}/host/keyboard.cpp
  ${PROJECT_SOURCE_DIR}/tests/navcomplex/module_fixture.cpp
  ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp
  ${PROJECT_SOURCE_DIR}/tests/sound/fake_device.cpp
  ${PROJECT_SOURCE_DIR}/sound/generated.cpp)
set_target_properties(twin_tests PROPERTIES ENABLE_EXPORTS ON)

# The multimedia-joystick seam's SDL backend on virtual sticks made inside
# the test.
gau_unit_test(twin_mmjoy_tests ${PROJECT_SOURCE_DIR}/tests/platform/mmjoy_sdl_test.cpp)
set_target_properties(twin_mmjoy_tests PROPERTIES ENABLE_EXPORTS ON)

# The built module exports Linkage and ImportTable and nothing else.
add_test(NAME twinpanel/exports
  COMMAND sh ${PROJECT_SOURCE_DIR}/tests/check_exports.sh $<TARGET_FILE:twinpanel> Linkage
    ImportTable)
set_tests_properties(twinpanel/exports PROPERTIES LABELS unit)

# gaugehost lists the module's 101 gauges in table order.
add_test(NAME twinpanel/info
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DEXPECTED=${PROJECT_SOURCE_DIR}/tests/twin/gauge_table.txt
    -P ${PROJECT_SOURCE_DIR}/tests/twin/check_info.cmake)
set_tests_properties(twinpanel/info PROPERTIES LABELS scenario)

# Every gauge of the module placed on the bench panel still runs (a few
# frames: nothing is timed).
add_test(NAME bench/twin_panel
  COMMAND gaugehost bench ${PROJECT_SOURCE_DIR}/examples/bench/twin_panel.gh --frames 3
    --per-gauge --modules ${GAU_MODULE_DIR})
set_tests_properties(bench/twin_panel PROPERTIES
  PASS_REGULAR_EXPRESSION "\\(all 101 placements\\)" LABELS scenario)

# The example of the module's frame, run as a scenario.
add_test(NAME scenario/examples/twin_panel.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/twin_panel.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/twin_panel.gh PROPERTIES LABELS scenario)

# The twin's autopilot flying the twin's flight model at 18 and 60 fps, and its joystick
# path on gaugehost's virtual sticks.
foreach(script examples/twin-autopilot.gh tests/scenarios/twin/autopilot_60fps.gh
    tests/scenarios/twin/autopilot_joystick.gh)
  add_test(NAME scenario/${script}
    COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
      -DSCRIPT=${PROJECT_SOURCE_DIR}/${script} -DEXPECTED=0
      -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
  set_tests_properties(scenario/${script} PROPERTIES LABELS scenario)
endforeach()
# The example of the twin's KURS-MP receivers, run as a scenario.
add_test(NAME scenario/examples/twin_kursmp.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/twin_kursmp.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/twin_kursmp.gh PROPERTIES LABELS scenario)
# The example of the twin's heading systems and NAS-1, run as a scenario.
add_test(NAME scenario/examples/twin_heading.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/twin_heading.gh -DEXPECTED=0
    -P ${PROJECT_SOURCE_DIR}/tests/run_scenario.cmake)
set_tests_properties(scenario/examples/twin_heading.gh PROPERTIES LABELS scenario)

# The joystick setup panels' save failing at each step of the atomic
# replacement: the C library's file calls wrapped at link time.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  gau_unit_test(twin_joyset_fault_tests ${PROJECT_SOURCE_DIR}/tests/twin/joyset_fault_test.cpp
    ${PROJECT_SOURCE_DIR}/twin/joyset.cpp ${PROJECT_SOURCE_DIR}/twin/config.cpp
    ${PROJECT_SOURCE_DIR}/tests/platform/sim_root_hook.cpp)
  target_link_options(twin_joyset_fault_tests PRIVATE
    -Wl,--wrap=mkstemp,--wrap=fchmod,--wrap=write,--wrap=fsync,--wrap=close,--wrap=rename)
  set_target_properties(twin_joyset_fault_tests PROPERTIES ENABLE_EXPORTS ON)
endif()

# The joystick setup panels' example, then a fresh host on its simulator
# folder starting with what it saved.
add_test(NAME scenario/examples/twin-joystick-setup.gh
  COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
    -DSCRIPT=${PROJECT_SOURCE_DIR}/examples/twin-joystick-setup.gh
    -DTHEN=${PROJECT_SOURCE_DIR}/tests/twin/joyset_restart.gh
    -DWORK=${CMAKE_CURRENT_BINARY_DIR}/twin_joystick_setup
    -P ${PROJECT_SOURCE_DIR}/tests/twin/run_restart.cmake)
set_tests_properties(scenario/examples/twin-joystick-setup.gh PROPERTIES LABELS scenario)

# Micro-benchmark (built, not run by CTest): one save of each setup panel.
find_package(benchmark REQUIRED)
add_executable(twin_joyset_bench ${PROJECT_SOURCE_DIR}/tests/bench/twin_joyset_bench.cpp
  ${PROJECT_SOURCE_DIR}/twin/joyset.cpp ${PROJECT_SOURCE_DIR}/twin/config.cpp)
target_link_libraries(twin_joyset_bench PRIVATE frame platform gau_warnings benchmark::benchmark)
target_include_directories(twin_joyset_bench PRIVATE ${PROJECT_SOURCE_DIR})
