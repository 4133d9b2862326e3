# Compiles SOURCE with CXX: as it stands it must compile; with each macro of
# WRONG (separated by commas) defined it must fail with an error matching
# EXPECT (by default the refusal of var()).
if(NOT DEFINED EXPECT)
  set(EXPECT "no matching function for call to [^v]*var\\(")
endif()
execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} ${SOURCE}
                RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE} does not compile:\n${err}")
endif()
string(REPLACE "," ";" wrong_cases "${WRONG}")
foreach(wrong ${wrong_cases})
  execute_process(COMMAND ${CXX} -std=c++20 -fsyntax-only -I${ROOT} -D${wrong} ${SOURCE}
                  RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "${wrong}: compiled")
  endif()
  if(NOT err MATCHES "${EXPECT}")
    message(FATAL_ERROR "${wrong}: failed for another reason:\n${err}")
  endif()
endforeach()
