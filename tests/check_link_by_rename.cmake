# A relink leaves the old file whole at its path until the new one is written
# in full: each link writes aside, and a rename puts the new file in place.
# The linker launcher is the seam: once the linker has finished, the path
# must still hold the old file.
set(build ${WORK}/build)
set(old ${WORK}/old)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${old})
set(files liblinked.so liblinked-module.so linked-program)

function(configure_and_build value)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/link -B ${build} -DCMAKE_CXX_COMPILER=${CXX}
                          -DXOL_SOURCE_DIR=${SOURCE} -DLINKED_VALUE=${value} ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the build with LINKED_VALUE=${value} failed:\n${out}${err}")
  endif()
endfunction()

configure_and_build(1)
foreach(f ${files})
  file(COPY ${build}/${f} DESTINATION ${old})
endforeach()

file(WRITE ${WORK}/launcher.sh [=[#!/bin/sh
"$@" || exit
out= prev=
for a in "$@"; do [ "$prev" = -o ] && out=$a; prev=$a; done
[ -n "$out" ] || exit 0
target=${out%.linking}
if ! cmp -s "$target" "]=] ${old} [=[/${target##*/}"; then
  echo "the link of $out did not leave the old $target whole until the new one was complete" >&2
  exit 1
fi
]=])
file(CHMOD ${WORK}/launcher.sh PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
configure_and_build(2 -DCMAKE_CXX_LINKER_LAUNCHER=${WORK}/launcher.sh)
foreach(f ${files})
  execute_process(COMMAND cmp -s ${build}/${f} ${old}/${f} RESULT_VARIABLE same)
  if(same EQUAL 0)
    message(FATAL_ERROR "the relink did not put the new ${f} in place")
  endif()
  if(EXISTS ${build}/${f}.linking)
    message(FATAL_ERROR "the relink left ${f}.linking behind")
  endif()
endforeach()
file(REMOVE_RECURSE ${WORK})
