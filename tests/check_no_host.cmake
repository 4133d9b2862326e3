# Checks that a program or library needs nothing of the host library.
execute_process(COMMAND readelf -d ${PROGRAM} OUTPUT_VARIABLE dynamic RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "readelf failed on ${PROGRAM}")
endif()
if(dynamic MATCHES "xolhost")
  message(FATAL_ERROR "${PROGRAM} needs the host library:\n${dynamic}")
endif()
