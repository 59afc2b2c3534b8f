# Runs tests/sound/capture.gh on the system's sound device with OpenAL Soft
# writing its output to a file instead of a sound card (1.19 takes the file
# name from a configuration file only), then checks the file: the outer
# marker's tone at its configured level and no other warning tone.
set(work ${WORK})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
file(WRITE ${work}/alsoft.conf
  "[general]\ndrivers=wave\nchannels=mono\nfrequency=22050\nsample-type=int16\n[wave]\nfile=${work}/capture.wav\n")
set(ENV{ALSOFT_CONF} ${work}/alsoft.conf)
execute_process(COMMAND ${HOST} run ${SCRIPT} --modules ${MODULES}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "gaugehost: exit status ${rc}")
endif()
# The outer marker (400 Hz) at the chime volume -600 of a tone peaking at
# half of full scale: 20 log10(0.5) - 6 = -12.02 dBFS. The other seven tones
# must be absent.
execute_process(COMMAND ${CHECK} ${work}/capture.wav 400 -12.02 1 600 800 1000 1300 3000 700 900
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc STREQUAL "0")
  message(FATAL_ERROR "the capture does not hold the marker tone alone at its level")
endif()
