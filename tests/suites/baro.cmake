# --- barometric altimeters -----------------------------------------------------
# The units stepped from explicit inputs: no host, no gauges.
gau_unit_test(baro_tests ${PROJECT_SOURCE_DIR}/tests/radio/baro_test.cpp
  ${PROJECT_SOURCE_DIR}/radio/baro.cpp)
