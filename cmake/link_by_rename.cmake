# Every link writes its program or library under a name of its own, then
# renames it over the old file. GNU ld removes the old file and writes the new
# one in its place, so that a runner started during a relink would find
# libxolhost.so or libxol.so missing or cut short ("file too short"); a
# rename leaves the old file whole until the new one is.
foreach(rule CMAKE_CXX_CREATE_SHARED_LIBRARY CMAKE_CXX_CREATE_SHARED_MODULE CMAKE_CXX_LINK_EXECUTABLE)
  string(REPLACE "-o <TARGET> " "-o <TARGET>.linking " linked_aside "${${rule}}")
  if(linked_aside STREQUAL "${${rule}}")
    message(FATAL_ERROR "${rule} names no \"-o <TARGET> \" to link aside: ${${rule}}")
  endif()
  set(${rule} "${linked_aside}" "\"${CMAKE_COMMAND}\" -E rename <TARGET>.linking <TARGET>")
endforeach()
