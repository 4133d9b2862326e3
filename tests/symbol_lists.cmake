# What the exports and imports checks share: the library's defined dynamic
# symbols, and the failure that names what two lists do not share.

# The names of the library's defined dynamic symbols; one that is not a
# function of the code section is named with its kind ("NAME (kind W)").
function(defined_symbols lib out)
  execute_process(COMMAND nm -D --defined-only ${lib} OUTPUT_VARIABLE text RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${lib}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${text}")
  set(names "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^[0-9a-f]* *([A-Za-z]) (.+)$")
      if(CMAKE_MATCH_1 STREQUAL "T")
        list(APPEND names "${CMAKE_MATCH_2}")
      else()
        list(APPEND names "${CMAKE_MATCH_2} (kind ${CMAKE_MATCH_1})")
      endif()
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Stops with `what` and both sides' extras, each under its label, unless the
# lists `found` and `wanted` hold the same names.
function(require_same what found wanted found_only wanted_only)
  set(extra ${found})
  list(REMOVE_ITEM extra ${wanted})
  set(missing ${wanted})
  list(REMOVE_ITEM missing ${found})
  if(extra OR missing)
    string(REPLACE ";" "\n  " extra "${extra}")
    string(REPLACE ";" "\n  " missing "${missing}")
    message(FATAL_ERROR "${what}:\n${found_only}:\n  ${extra}\n${wanted_only}:\n  ${missing}")
  endif()
endfunction()
