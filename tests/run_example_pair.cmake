# Runs two scenarios one after the other on one simulator folder of their
# own (ROOT, made afresh and removed after): SCRIPT, then SECOND, which sees
# the files the first left.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT})
foreach(script ${SCRIPT} ${SECOND})
  execute_process(COMMAND ${HOST} run ${script} --modules ${MODULES} --sim-root ${ROOT}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc STREQUAL "0")
    file(REMOVE_RECURSE ${ROOT})
    message(FATAL_ERROR "${script}: exit status ${rc}, expected 0")
  endif()
endforeach()
file(REMOVE_RECURSE ${ROOT})
