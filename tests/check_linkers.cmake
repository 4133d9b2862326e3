# The game library as a packager links it: the build's own objects relinked
# with another linker or other link options, then a script played with it
# through the runner, which must print the built library's trace byte for
# byte (or, with EXPECT, refuse the library with that text).
#
#   CXX, RUNNER, LIBRARY (the built library), SCRIPT, WORK
#   OBJECTS, FLAGS, LINK_OPTIONS   the library's objects, compiler flags and link options ('|' between)
#   LINKER_FLAGS                   the case's own link options ('|' between), e.g. -fuse-ld=lld
#   LINKER                         the linker's program, which must be installed (tools/setup.sh)
#   PROBE                          a link option the linker must know, or the case is skipped
#   VERSION_SCRIPT                 in place of the build's version script
#   EXTRA                          objects linked in too ('|' between)
#   RENAME                         OLD=NEW: a symbol renamed in the library's objects first
#   EXPECT                         the refusal the runner must print instead of playing: the
#                                  words after "cannot load the game library FILE: ", in parts
#                                  ('|' between) that follow each other, what lies between unchecked
cmake_minimum_required(VERSION 3.25)  # as CMakePresets.json
foreach(list OBJECTS FLAGS LINK_OPTIONS LINKER_FLAGS EXTRA EXPECT)
  string(REPLACE "|" ";" ${list} "${${list}}")
endforeach()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# A linker missing from the machine fails the case: setup installs it.
if(LINKER)
  find_program(linker_program NAMES ${LINKER} NO_CACHE)
  if(NOT linker_program)
    message(FATAL_ERROR "${LINKER} is not installed: tools/setup.sh installs it")
  endif()
endif()
# An option this version of the linker does not know skips the case, saying so.
if(PROBE)
  file(WRITE ${WORK}/probe.cc "int probe() { return 0; }\n")
  execute_process(COMMAND ${CXX} -shared -fPIC ${LINKER_FLAGS} -Wl,--fatal-warnings -o ${WORK}/probe.so
                          ${WORK}/probe.cc
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message("SKIPPED: ${LINKER} does not know ${PROBE}:\n${out}${err}")
    return()
  endif()
endif()

if(VERSION_SCRIPT)
  list(FILTER LINK_OPTIONS EXCLUDE REGEX "--version-script")
  list(APPEND LINK_OPTIONS -Wl,--version-script=${VERSION_SCRIPT})
endif()
if(RENAME)
  set(renamed "")
  set(n 0)
  foreach(object IN LISTS OBJECTS)
    math(EXPR n "${n} + 1")
    set(copy ${WORK}/object-${n}.o)
    execute_process(COMMAND objcopy --redefine-sym ${RENAME} ${object} ${copy} RESULT_VARIABLE rc ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "objcopy --redefine-sym ${RENAME} ${object} failed: ${err}")
    endif()
    list(APPEND renamed ${copy})
  endforeach()
  set(OBJECTS ${renamed})
endif()

set(relinked ${WORK}/libxol.so)
execute_process(COMMAND ${CXX} ${FLAGS} ${LINK_OPTIONS} -shared -Wl,-soname,libxol.so ${LINKER_FLAGS}
                        -o ${relinked} ${OBJECTS} ${EXTRA}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the link with ${LINKER_FLAGS} failed:\n${out}${err}")
endif()

# The table of declared variables, read from the file alone (nothing refers
# to it, and a link collecting unused sections must keep it): the relinked
# library carries the built one's, byte for byte.
foreach(pair "built|${LIBRARY}" "relinked|${relinked}")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 library)
  list(GET pair 1 file)
  # (objcopy says when the section is missing, but ends with status 0.)
  execute_process(COMMAND objcopy --dump-section .xol.declared=${WORK}/${library}.declared ${file} ${WORK}/${library}.copy
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/${library}.declared)
    message(FATAL_ERROR "the ${library} library has no table of declared variables (.xol.declared): ${err}")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/built.declared ${WORK}/relinked.declared
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the library relinked with ${LINKER_FLAGS} ${EXTRA} carries another table of declared "
                      "variables than the built one")
endif()

function(play library out_rc out_text)
  execute_process(COMMAND ${RUNNER} --verbose --library ${library} ${SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

play(${relinked} rc trace)
if(EXPECT)
  # The first part right after the library's name, each other one after the part before it.
  list(POP_FRONT EXPECT first)
  set(first "cannot load the game library ${relinked}: ${first}")
  string(FIND "${trace}" "${first}" at)
  set(refused FALSE)
  if(rc EQUAL 2 AND at EQUAL 0)
    set(refused TRUE)
    string(LENGTH "${first}" length)
    string(SUBSTRING "${trace}" ${length} -1 rest)
    foreach(part IN LISTS EXPECT)
      string(FIND "${rest}" "${part}" at)
      if(at EQUAL -1)
        set(refused FALSE)
        break()
      endif()
      string(LENGTH "${part}" length)
      math(EXPR at "${at} + ${length}")
      string(SUBSTRING "${rest}" ${at} -1 rest)
    endforeach()
  endif()
  if(NOT refused)
    string(REPLACE ";" "..." shown "${first};${EXPECT}")
    message(FATAL_ERROR "the runner (exit status ${rc}) did not refuse the library relinked with "
                        "${LINKER_FLAGS} ${EXTRA} as \"${shown}\":\n${trace}")
  endif()
else()
  play(${LIBRARY} reference_rc reference)
  if(NOT reference_rc EQUAL 0)
    message(FATAL_ERROR "the built library does not play ${SCRIPT} (exit status ${reference_rc}):\n${reference}")
  endif()
  if(NOT rc EQUAL 0 OR NOT trace STREQUAL reference)
    file(WRITE ${WORK}/built.trace "${reference}")
    file(WRITE ${WORK}/relinked.trace "${trace}")
    message(FATAL_ERROR "the library relinked with ${LINKER_FLAGS} ${EXTRA} (exit status ${rc}) does not play "
                        "${SCRIPT} as the built one does (${WORK}/built.trace, relinked.trace):\n${trace}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK})
