# The generator twice over one module into two folders: every file of the
# first run must come out of the second byte for byte, and none may be
# missing from either.
#
#   cmake -DHOST=... -DMODULES=... -DMODULE=NAME -DWORK=DIR -P run_twice.cmake
file(REMOVE_RECURSE ${WORK})
foreach(run a b)
  execute_process(COMMAND ${HOST} art ${MODULE} --modules ${MODULES} --out ${WORK}/${run}
    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 300)
  if(NOT rc STREQUAL "0")
    message(FATAL_ERROR "run ${run}: exit status ${rc}\n${out}${err}")
  endif()
endforeach()
message(STATUS "${out}")
file(GLOB_RECURSE first RELATIVE ${WORK}/a ${WORK}/a/*)
file(GLOB_RECURSE second RELATIVE ${WORK}/b ${WORK}/b/*)
list(LENGTH first n)
if(NOT first STREQUAL second OR n EQUAL 0)
  message(FATAL_ERROR "the two runs wrote different files")
endif()
# Hashed in this process: thousands of files, no process per file.
foreach(f ${first})
  file(SHA256 ${WORK}/a/${f} ha)
  file(SHA256 ${WORK}/b/${f} hb)
  if(NOT ha STREQUAL hb)
    message(FATAL_ERROR "${f} differs between the two runs")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
