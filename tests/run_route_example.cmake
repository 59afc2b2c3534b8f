# Runs a scenario that flies a route file: the file is made from the leg
# table TABLE by `gaugehost routefile make` into a simulator folder of its
# own (ROOT, made afresh and removed after), then the scenario runs there.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/gauges/Kr300v_cfg)
execute_process(COMMAND ${HOST} routefile make ${TABLE} ${ROOT}/gauges/Kr300v_cfg/nvu_dat_1.dat
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "0")
  file(REMOVE_RECURSE ${ROOT})
  message(FATAL_ERROR "routefile make: exit status ${rc}")
endif()
# OUT (optional): the folder its plots go to.
set(out_args)
if(DEFINED OUT)
  file(MAKE_DIRECTORY ${OUT})
  set(out_args --out ${OUT})
endif()
execute_process(COMMAND ${HOST} run ${SCRIPT} --modules ${MODULES} --sim-root ${ROOT} ${out_args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
file(REMOVE_RECURSE ${ROOT})
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "exit status ${rc}, expected 0")
endif()
