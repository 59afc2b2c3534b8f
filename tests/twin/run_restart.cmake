# Runs a scenario, then a second one by a fresh host on the same simulator
# folder: what the first saved is what the second starts with.
set(root ${WORK}/sim_root)
file(REMOVE_RECURSE ${root})
file(MAKE_DIRECTORY ${root})
foreach(script ${SCRIPT} ${THEN})
  execute_process(COMMAND ${HOST} run ${script} --modules ${MODULES} --sim-root ${root}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc STREQUAL "0")
    file(REMOVE_RECURSE ${root})
    message(FATAL_ERROR "${script}: exit status ${rc}")
  endif()
endforeach()
file(REMOVE_RECURSE ${root})
