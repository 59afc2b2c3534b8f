# --- soak -------------------------------------------------------------------------
# Every gauge of the four modules under random clicks, hostile host values,
# kill and re-place, pause, and changing simulation and frame rates, with the
# host's checks on; under ASan + UBSan in the asan build. Fixed seeds: a
# failing seed prints the scenario that reproduces it.
set(GAU_SOAK_SEEDS 1 2 3 4 5 6)
set(GAU_SOAK_FRAMES 4000)
foreach(seed ${GAU_SOAK_SEEDS})
  add_test(NAME soak/seed-${seed}
    COMMAND ${CMAKE_COMMAND} -DHOST=$<TARGET_FILE:gaugehost> -DMODULES=${GAU_MODULE_DIR}
      -DSEED=${seed} -DFRAMES=${GAU_SOAK_FRAMES} -DWORK=${CMAKE_BINARY_DIR}/soak/seed-${seed}
      -DTIMEOUT=240 -P ${PROJECT_SOURCE_DIR}/tests/soak/run_soak.cmake)
  set_tests_properties(soak/seed-${seed} PROPERTIES LABELS soak TIMEOUT 300)
endforeach()
