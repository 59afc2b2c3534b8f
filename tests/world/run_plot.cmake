# Runs a plotting scenario with --out OUT: it must pass and leave PLOT
# (an SVG) and the CSV beside it in OUT.
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${HOST} run ${SCRIPT} --modules ${MODULES} --out ${OUT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "exit status ${rc}\n${out}${err}")
endif()
string(REGEX REPLACE "\\.svg$" ".csv" csv ${PLOT})
foreach(f ${PLOT} ${csv})
  if(NOT EXISTS ${OUT}/${f})
    message(FATAL_ERROR "no ${OUT}/${f}")
  endif()
endforeach()
message("${out}")
