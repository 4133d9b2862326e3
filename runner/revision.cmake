# Writes OUT, the header holding the source revision of SOURCE (git describe,
# "unknown" without git or outside a clone), only when it changed, so that a
# build with the same revision compiles nothing again.
set(revision unknown)
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} describe --always --dirty --tags
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0 AND out MATCHES "^[-A-Za-z0-9._/+]+$")
    set(revision "${out}")
  endif()
endif()
set(text "#define XOL_SOURCE_REVISION \"${revision}\"\n")
if(EXISTS ${OUT})
  file(READ ${OUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUT} "${text}")
endif()
