# Runs one scenario twice: both runs must pass and print the same.
foreach(n 1 2)
  execute_process(COMMAND ${HOST} run ${SCRIPT} --modules ${MODULES}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out${n} ERROR_VARIABLE err)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "run ${n}: exit status ${rc}\n${out${n}}${err}")
  endif()
endforeach()
message("${out1}")
if(NOT out1 STREQUAL out2)
  message(FATAL_ERROR "the second run printed otherwise:\n${out2}")
endif()
