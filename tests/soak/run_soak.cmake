# One seed of the soak: writes the seed's scenario, runs it with the checks on
# in a simulator folder of its own, and fails on a fault the host's checks
# report, a sanitizer report, a crash, a hang (TIMEOUT seconds) or a file
# left half-written below the simulator folder (a temporary of the
# crash-safe writer). A failure prints the scenario and how to run it again.
#
#   cmake -DHOST=... -DMODULES=... -DSEED=N -DFRAMES=N -DWORK=DIR -DTIMEOUT=S -P run_soak.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/sim)
set(script ${WORK}/soak-${SEED}.gh)

execute_process(COMMAND ${HOST} soak ${SEED} --frames ${FRAMES} --modules ${MODULES}
  OUTPUT_FILE ${script} ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT ${TIMEOUT})
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "seed ${SEED}: writing the scenario failed (${rc})\n${err}")
endif()

execute_process(COMMAND ${HOST} run ${script} --modules ${MODULES} --sim-root ${WORK}/sim
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT ${TIMEOUT})

set(problems "")
if(NOT rc STREQUAL "0")
  string(APPEND problems "exit status: ${rc}\n")
endif()
if(err MATCHES "runtime error:|Sanitizer")
  string(APPEND problems "a sanitizer report\n")
endif()
file(GLOB_RECURSE leftovers LIST_DIRECTORIES false ${WORK}/sim/*.tmp.*)
foreach(f ${leftovers})
  string(APPEND problems "half-written file: ${f}\n")
endforeach()

if(problems STREQUAL "")
  file(REMOVE_RECURSE ${WORK})
  return()
endif()
file(READ ${script} text)
message("${out}${err}")
message("--- scenario of seed ${SEED} (${script}) ---\n${text}--- end of scenario ---")
message(FATAL_ERROR "soak seed ${SEED} failed:\n${problems}"
  "again: ${HOST} run ${script} --modules ${MODULES}")
