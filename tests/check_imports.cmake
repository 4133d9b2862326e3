# Checks that the runtime symbols the game library imports are exactly those
# docs/abi.md lists (its fenced "imports" block), so that a new import fails
# until the page documents it (the list names std::string and
# std::string_view by their short names); and that its exports are exactly
# the page's "exports" block.
execute_process(COMMAND nm -D --undefined-only -C ${LIB} OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIB}")
endif()
# The runtime's symbols are the plain undefined ones that are C++ functions
# (a name with its parameters) or the interface marker: the C and C++
# standard libraries' carry a version (name@GLIBC_...) or, in a sanitizer
# build, are C names, reserved names (__asan_...) and the allocation
# operators, which the sanitizers replace.
string(REPLACE "std::basic_string_view<char, std::char_traits<char> >" "std::string_view" symbols "${symbols}")
string(REPLACE "std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >" "std::string"
       symbols "${symbols}")
string(REPLACE ";" "\\;" symbols "${symbols}")
string(REPLACE "\n" ";" lines "${symbols}")
set(imported "")
foreach(line IN LISTS lines)
  if(line MATCHES "^ +U ([^@]+)$")
    set(name "${CMAKE_MATCH_1}")
    if((name MATCHES "\\(" OR name MATCHES "^XolRuntimeInterface") AND NOT name MATCHES "^(__|operator (new|delete))")
      list(APPEND imported "${name}")
    endif()
  endif()
endforeach()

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

file(READ ${DOC} page)
# The lines of the page's fenced block of that kind.
function(page_block kind out)
  string(REGEX MATCH "\n```${kind}\n([^`]*)```" block "${page}")
  string(REPLACE ";" "\\;" block "${CMAKE_MATCH_1}")
  string(REPLACE "\n" ";" lines "${block}")
  list(REMOVE_ITEM lines "")
  if(NOT lines)
    message(FATAL_ERROR "${DOC} has no ${kind} block")
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()
page_block(imports listed)
# A library built with the position check imports the page's second block too.
if(CHECK)
  page_block(imports-check extra)
  list(APPEND listed ${extra})
endif()

require_same("the game library's imports differ from ${DOC}" "${imported}" "${listed}" "imported, not listed"
             "listed, not imported")
list(LENGTH imported n)
message(STATUS "${n} runtime imports, as listed")

# The exports the page lists (its fenced "exports" block) are the library's
# defined dynamic symbols, all of them.
defined_symbols(${LIB} exported)
page_block(exports pageExports)
require_same("the game library's exports differ from ${DOC}" "${exported}" "${pageExports}" "exported, not listed"
             "listed, not exported")
list(LENGTH exported n)
message(STATUS "${n} exports, as listed")
