# Runs the recorder's example in a simulator folder of its own (ROOT, with
# the recorder's folder), as scripts/demo does: it must pass, and
# `gaugehost plot` must draw its recording with nothing dropped.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/gauges/Kr300v_cfg/MSRP)
execute_process(COMMAND ${HOST} run ${SCRIPT} --modules ${MODULES} --sim-root ${ROOT}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "exit status ${rc}\n${out}${err}")
endif()
execute_process(COMMAND ${HOST} plot ${ROOT}/gauges/Kr300v_cfg/MSRP/msrp.txt
    --out ${ROOT}/recorder.svg
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc STREQUAL "0" OR NOT out MATCHES "355 lines plotted, 0 dropped"
   OR NOT EXISTS ${ROOT}/recorder.svg)
  message(FATAL_ERROR "plot: exit status ${rc}\n${out}${err}")
endif()
message("${out}")
