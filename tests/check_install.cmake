# Installs the build into a fresh folder, then plays a script with the
# installed runner from another working directory: it must find the
# installed data and library by itself and print what the built runner
# prints. Last, the README's uninstall leaves the folder empty.
#
# It installs as `cmake --install BUILD --prefix PREFIX` does, but the list of
# the installed files goes to WORK/build/install_manifest.txt: the install
# script writes it into the build folder, where it would replace the list of
# the user's own install, which the README's uninstall reads.
file(REMOVE_RECURSE ${PREFIX} ${WORK})
file(MAKE_DIRECTORY ${WORK}/build)
set(user_manifest ${BUILD}/install_manifest.txt)
if(EXISTS ${user_manifest})
  file(SHA256 ${user_manifest} user_manifest_before)
else()
  set(user_manifest_before none)
endif()
file(READ ${BUILD}/cmake_install.cmake install_script)
set(manifest_write "file(WRITE \"${BUILD}/\${CMAKE_INSTALL_MANIFEST}\"")
string(FIND "${install_script}" "${manifest_write}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${BUILD}/cmake_install.cmake does not write its manifest as ${manifest_write}")
endif()
string(REPLACE "${manifest_write}" "file(WRITE \"${WORK}/build/\${CMAKE_INSTALL_MANIFEST}\""
       install_script "${install_script}")
file(WRITE ${WORK}/cmake_install.cmake "${install_script}")
execute_process(COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${PREFIX} -P ${WORK}/cmake_install.cmake
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the install failed:\n${err}")
endif()
if(EXISTS ${user_manifest})
  file(SHA256 ${user_manifest} user_manifest_after)
else()
  set(user_manifest_after none)
endif()
if(NOT EXISTS ${WORK}/build/install_manifest.txt OR NOT user_manifest_after STREQUAL user_manifest_before)
  message(FATAL_ERROR "the test's install did not keep its list of files apart from ${user_manifest}")
endif()
foreach(f bin/xol-runner libexec/xol-library-check lib/libxol.so lib/libxolhost.so include/xol/runtime/RuntimeContext.h
          include/xol/runtime/Interface.h include/xol/runtime/Objects.h include/xol/runtime/Variable.h
          include/xol/runtime/NameHash.h share/xol/data/project.json share/xol/data/scenes/Langage.json
          share/xol/data/assets share/xol/scripts/main.xol share/doc/xol/README.md share/doc/xol/docs/abi.md
          share/doc/xol/docs/host.md)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

foreach(f lib/cmake/xol/xolConfig.cmake lib/cmake/xol/xolConfigVersion.cmake lib/cmake/xol/xolTargets.cmake
          share/doc/xol/tests/embedder/runtime.cpp share/doc/xol/tests/embedder/runtime.h
          share/doc/xol/tests/embedder/embedder_test.cpp)
  if(NOT EXISTS ${PREFIX}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()

# A program built through the installed CMake package finds the headers, is
# linked so that the library sees its symbols, and names the installed library.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE}/tests/consumer -B ${PREFIX}/consumer-build
                        -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_CXX_COMPILER=${CXX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${PREFIX}/consumer-build
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "a program cannot be built through the installed package:\n${out}${err}")
endif()
execute_process(COMMAND ${PREFIX}/consumer-build/consumer RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "interface 2, game library ${PREFIX}/lib/libxol.so\n")
  message(FATAL_ERROR "the program built through the installed package (${rc}): ${out}")
endif()

execute_process(COMMAND ${PREFIX}/bin/xol-runner ${SCRIPT} WORKING_DIRECTORY ${PREFIX}
                RESULT_VARIABLE rc OUTPUT_VARIABLE installed ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed runner failed (${rc}):\n${err}")
endif()
execute_process(COMMAND ${RUNNER} ${SCRIPT} RESULT_VARIABLE rc OUTPUT_VARIABLE built)
if(NOT installed STREQUAL built)
  message(FATAL_ERROR "the installed runner's trace differs from the built one's:\n${installed}")
endif()
# Its default script is the installed copy of scripts/main.xol.
execute_process(COMMAND ${PREFIX}/bin/xol-runner --quiet WORKING_DIRECTORY ${PREFIX}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed runner failed on its default script (${rc}):\n${err}")
endif()

# Its --help gives the defaults in force: the installed ones.
execute_process(COMMAND ${PREFIX}/bin/xol-runner --help RESULT_VARIABLE rc OUTPUT_VARIABLE help)
if(NOT rc EQUAL 0 OR NOT help MATCHES "default: ${PREFIX}/lib/libxol.so\\)"
   OR NOT help MATCHES "default: ${PREFIX}/share/xol/data\\)" OR help MATCHES "${BUILD}/libxol.so")
  message(FATAL_ERROR "the installed runner's --help does not give the installed defaults (${rc}):\n${help}")
endif()

# It reads the installed data and the installed library, not the build's.
execute_process(COMMAND readelf -d ${PREFIX}/bin/xol-runner OUTPUT_VARIABLE dynamic)
if(NOT dynamic MATCHES "\\$ORIGIN/\\.\\./lib" OR dynamic MATCHES "${BUILD}")
  message(FATAL_ERROR "the installed runner does not find its libraries beside it:\n${dynamic}")
endif()
file(WRITE ${PREFIX}/share/xol/data/project.json "{")
execute_process(COMMAND ${PREFIX}/bin/xol-runner --quiet ${SCRIPT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "share/xol/data/project.json")
  message(FATAL_ERROR "the installed runner did not read the installed data (${rc}):\n${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${SOURCE}/data/project.json ${PREFIX}/share/xol/data/project.json)
execute_process(COMMAND ${CMAKE_COMMAND} -E copy ${PROBE} ${PREFIX}/lib/libxol.so)
execute_process(COMMAND ${PREFIX}/bin/xol-runner --quiet ${SCRIPT} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "${PREFIX}/lib/libxol.so")
  message(FATAL_ERROR "the installed runner did not load the installed library (${rc}):\n${err}")
endif()

# The README's uninstall, run as written there from a folder whose
# build/install_manifest.txt is this install's, removes every installed file
# and the folders that held them, and leaves PREFIX itself, empty.
file(REMOVE_RECURSE ${PREFIX}/consumer-build)  # this test's, not installed
file(STRINGS ${SOURCE}/README.md readme)
set(uninstall "")
set(state before)
foreach(line IN LISTS readme)
  if(state STREQUAL before AND line MATCHES "To uninstall")
    set(state heading)
  elseif(state STREQUAL heading AND line MATCHES "^    ")
    set(state block)
  endif()
  if(state STREQUAL block)
    if(NOT line MATCHES "^    ")
      break()
    endif()
    string(SUBSTRING "${line}" 4 -1 line)
    string(APPEND uninstall "${line}\n")
  endif()
endforeach()
if(uninstall STREQUAL "")
  message(FATAL_ERROR "no indented command after \"To uninstall\" in README.md")
endif()
execute_process(COMMAND bash -euc "${uninstall}" WORKING_DIRECTORY ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${PREFIX}/*)
if(NOT rc EQUAL 0 OR NOT IS_DIRECTORY ${PREFIX} OR left)
  list(JOIN left "\n" left)
  message(FATAL_ERROR "the README's uninstall (${rc}):\n${uninstall}${out}${err}\nleft in ${PREFIX}:\n${left}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${WORK})
