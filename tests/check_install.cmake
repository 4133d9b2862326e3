# Installs the build into a fresh folder, then plays a script with the
# installed runner from another working directory: it must find the
# installed data and library by itself and print what the built runner
# prints, moved with its prefix too, and without /proc/self/exe by the path
# it was run by; a runner elsewhere has no defaults. Last, the README's
# uninstall leaves a fresh folder empty and a user's prefix as it was.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/tests/install_helpers.cmake)
prepare_install_work()
file(REMOVE_RECURSE ${PREFIX})
install_into(${PREFIX})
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

# The runner and the checker find the installed libraries by $ORIGIN first,
# then by the prefix itself (without /proc the loader cannot read $ORIGIN).
foreach(program bin/xol-runner libexec/xol-library-check)
  file(READ_ELF ${PREFIX}/${program} RUNPATH runpath)
  string(REPLACE ";" ":" runpath "${runpath}")
  if(NOT runpath STREQUAL "$ORIGIN/../lib:${PREFIX}/lib")
    message(FATAL_ERROR "the RUNPATH of the installed ${program}: ${runpath}")
  endif()
endforeach()

# A runner's output, its status and its standard error, started by bash
# (`exec -a NAME` gives it another argv[0]) with the given environment.
function(run_installed out rc err env command)
  execute_process(COMMAND env ${env} bash -c "${command}" WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE error)
  set(${out} "${output}" PARENT_SCOPE)
  set(${rc} "${status}" PARENT_SCOPE)
  set(${err} "${error}" PARENT_SCOPE)
endfunction()
execute_process(COMMAND ${RUNNER} ${SCRIPT} RESULT_VARIABLE rc OUTPUT_VARIABLE built)

# Moved with its prefix (a copy, the original's libraries set aside), it
# plays with the libraries, data and script beside it: $ORIGIN comes first.
set(moved ${WORK}/moved\ prefix)
execute_process(COMMAND cp -a ${PREFIX} ${moved} RESULT_VARIABLE rc)
file(RENAME ${PREFIX}/lib ${PREFIX}/lib.aside)
execute_process(COMMAND ${moved}/bin/xol-runner ${SCRIPT} RESULT_VARIABLE rc OUTPUT_VARIABLE played ERROR_VARIABLE err)
execute_process(COMMAND ${moved}/bin/xol-runner --version RESULT_VARIABLE version_rc OUTPUT_VARIABLE version)
file(RENAME ${PREFIX}/lib.aside ${PREFIX}/lib)
if(NOT rc EQUAL 0 OR NOT played STREQUAL built OR NOT version_rc EQUAL 0
   OR NOT version MATCHES "from ${moved}/lib/libxol.so\n")
  message(FATAL_ERROR "the moved runner (${rc}, ${version_rc}):\n${err}${version}")
endif()
file(REMOVE_RECURSE ${moved})

# Without /proc/self/exe it tells where it is by the path it was run by
# (through PATH too), else by argv[0] when it holds a folder (from the
# working folder when relative); when neither tells, it has no defaults and
# says so, and what options give plays.
set(asan ASAN_OPTIONS=verify_asan_link_order=0)
set(installed_help "default: ${PREFIX}/share/xol/data\\).*default: ${PREFIX}/lib/libxol.so\\)")
set(none_help "This runner has no defaults: .*--library FILE    the game library \\(default: none\\)")
set(given "--data '${PREFIX}/share/xol/data' --library '${PREFIX}/lib/libxol.so'")
set(r ${PREFIX}/bin/xol-runner)
foreach(case
    "${NO_PROC}|exec '${r}' --help|0|${installed_help}|"
    "${NO_PROC}|export PATH='${PREFIX}/bin':$PATH && exec -a xol-runner xol-runner --help|0|${installed_help}|"
    "${NO_EXECFN}|exec -a '${r}' '${r}' --help|0|${installed_help}|"
    "${NO_EXECFN}|cd '${PREFIX}' && exec -a bin/xol-runner '${r}' --help|0|${installed_help}|"
    "${NO_EXECFN}|exec -a xol-runner '${r}' --help|0|${none_help}|"
    "${NO_EXECFN}|exec -a xol-runner '${r}' --quiet '${SCRIPT}'|2||^xol-runner cannot tell where it is \\(/proc/self/exe: No such file or directory; the name it was started by, xol-runner, holds no folder\\), so it has no defaults: give --data DIR and --library FILE\n$"
    "${NO_EXECFN}|exec -a xol-runner '${r}' --version|2||give --data DIR and --library FILE\n$"
    "${NO_EXECFN}|exec -a xol-runner '${r}' ${given}|2||give a script\n$"
    "${NO_EXECFN}|exec -a xol-runner '${r}' --quiet ${given} '${SCRIPT}'|0||^$")
  case_fields("${case}" shim command expected_rc expected_out expected_err)
  run_installed(out rc err "LD_PRELOAD=${shim};${asan}" "${command}")
  if(NOT rc EQUAL expected_rc OR NOT out MATCHES "${expected_out}" OR NOT err MATCHES "${expected_err}"
     OR out MATCHES "${BUILD}/libxol.so")
    message(FATAL_ERROR "with ${shim}, ${command} (${rc}):\n${out}${err}")
  endif()
endforeach()

# A runner outside a bin folder (a prefix's sbin), or in a bin folder with
# no installed tree beside it, is neither installed nor the build's: no
# defaults, said; --data, --library and a script given, it plays.
file(COPY ${PREFIX}/bin/xol-runner DESTINATION ${PREFIX}/sbin)
file(COPY ${PREFIX}/bin/xol-runner DESTINATION ${WORK}/elsewhere/bin)
file(CREATE_LINK ${PREFIX}/lib ${WORK}/elsewhere/lib SYMBOLIC)
foreach(case
    "${PREFIX}/sbin/xol-runner --quiet '${SCRIPT}'|2||^${PREFIX}/sbin/xol-runner is neither an installed runner \\(PREFIX/bin/xol-runner beside PREFIX/share/xol/data and PREFIX/lib/libxol.so\\) nor the build's \\([^)]*/xol-runner\\), so it has no defaults: give --data DIR and --library FILE\n$"
    "${PREFIX}/sbin/xol-runner --help|0|${none_help}|^$"
    "${PREFIX}/sbin/xol-runner --quiet ${given} '${SCRIPT}'|0||^$"
    "${WORK}/elsewhere/bin/xol-runner|2||is neither an installed runner .*: there is no ${WORK}/elsewhere/share/xol/data/project.json, so it has no defaults: give --data DIR, --library FILE and a script\n$")
  case_fields("${case}" command expected_rc expected_out expected_err)
  run_installed(out rc err "${asan}" "exec ${command}")
  if(NOT rc EQUAL expected_rc OR NOT out MATCHES "${expected_out}" OR NOT err MATCHES "${expected_err}"
     OR out MATCHES "${PREFIX}/lib/libxol.so" OR out MATCHES "${BUILD}/libxol.so")
    message(FATAL_ERROR "${command} (${rc}):\n${out}${err}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX}/sbin ${WORK}/elsewhere)

# It reads the installed data and the installed library, not the build's.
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

# A prefix whose absolute entry fits the RUNPATH's room at the byte gets it;
# one byte longer, or holding a ':' (which would split it in two), it does
# not, said, and its runner still plays (by $ORIGIN).
set(deep ${WORK}/deep)
string(LENGTH "$ORIGIN/../lib:${deep}/lib" length)
math(EXPR fill "${ROOM} - ${length}")
while(fill GREATER 0)
  if(fill GREATER 250)
    string(REPEAT x 200 step)
  else()
    math(EXPR last "${fill} - 1")
    string(REPEAT x ${last} step)
  endif()
  string(APPEND deep "/${step}")
  string(LENGTH "$ORIGIN/../lib:${deep}/lib" length)
  math(EXPR fill "${ROOM} - ${length}")
endwhile()
foreach(case "${deep}|$ORIGIN/../lib:${deep}/lib|" "${deep}x|$ORIGIN/../lib|is too long for the RUNPATH"
             "${WORK}/a:b|$ORIGIN/../lib|holds a ':'")
  case_fields("${case}" prefix expected said)
  install_into(${prefix} output)
  file(READ_ELF ${prefix}/bin/xol-runner RUNPATH runpath)
  string(REPLACE ";" ":" runpath "${runpath}")
  execute_process(COMMAND ${prefix}/bin/xol-runner --quiet ${SCRIPT} RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT runpath STREQUAL expected OR (said AND NOT output MATCHES "${said}")
     OR (NOT said AND output MATCHES "WARNING") OR NOT rc EQUAL 0)
    message(FATAL_ERROR "installed into ${prefix} (${rc}): RUNPATH ${runpath}\n${output}${err}")
  endif()
  file(REMOVE_RECURSE ${prefix})
endforeach()

# The README's uninstall, run as written there from a folder whose
# build/install_manifest.txt is this install's, removes every installed file
# and the folders the install made: a fresh PREFIX is left empty, even
# installed twice (the second install finds every folder there).
file(REMOVE_RECURSE ${PREFIX}/consumer-build)  # this test's, not installed
install_into(${PREFIX})
readme_uninstall(rc err)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${PREFIX}/*)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT IS_DIRECTORY ${PREFIX} OR left)
  list(JOIN left "\n" left)
  message(FATAL_ERROR "the README's uninstall (${rc}):\n${err}\nleft in ${PREFIX}:\n${left}")
endif()

# A prefix that holds empty include/, lib/, libexec/ and share/doc/ (as a
# fresh /usr/local does) and a file of the user's is left as it was.
set(user ${WORK}/user)
file(MAKE_DIRECTORY ${user}/include ${user}/lib ${user}/libexec ${user}/share/doc)
file(WRITE ${user}/share/notes.txt "the user's\n")
tree_of(${user} before)
install_into(${user})
readme_uninstall(rc err)
tree_of(${user} after)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "" OR NOT after STREQUAL before)
  message(FATAL_ERROR "the README's uninstall (${rc}) from a prefix of the user's:\n${err}\n"
                      "before:\n${before}after:\n${after}")
endif()
# A file of the user's in a folder the install made keeps that folder, said
# once, for the innermost.
install_into(${user})
file(WRITE ${user}/share/xol/scripts/mine.xol "wait 1\n")
readme_uninstall(rc err)
tree_of(${user} after)
file(SHA256 ${user}/share/xol/scripts/mine.xol mine)
set(expected "${before}share/xol/\nshare/xol/scripts/\nshare/xol/scripts/mine.xol ${mine}\n")
if(NOT rc EQUAL 0 OR NOT err STREQUAL "uninstall: kept ${user}/share/xol/scripts: it holds what the install did not write\n"
   OR NOT after STREQUAL expected)
  message(FATAL_ERROR "the README's uninstall (${rc}) around a file of the user's:\n${err}\n"
                      "expected:\n${expected}left:\n${after}")
endif()

# A file of the install's removed by hand is said, and the rest goes.
file(REMOVE_RECURSE ${user})
file(MAKE_DIRECTORY ${user})
install_into(${user})
file(REMOVE ${user}/share/xol/scripts/main.xol)
readme_uninstall(rc err)
file(GLOB_RECURSE left LIST_DIRECTORIES true ${user}/*)
if(NOT rc EQUAL 0 OR left OR NOT err MATCHES
   "^uninstall: 1 of the [0-9]+ files that build/install_manifest.txt lists were not there \\(the first: ${user}/share/xol/scripts/main.xol\\)\n$")
  message(FATAL_ERROR "the README's uninstall (${rc}) with a file removed by hand:\n${err}\nleft: ${left}")
endif()

# A prefix moved since the install: nothing removed, said, exit 1; and no
# list at all, likewise.
install_into(${user})
file(RENAME ${user} ${WORK}/user-moved)
tree_of(${WORK}/user-moved before)
readme_uninstall(rc err)
tree_of(${WORK}/user-moved after)
if(NOT rc EQUAL 1 OR NOT after STREQUAL before OR NOT err MATCHES
   "^uninstall: none of the [0-9]+ files that build/install_manifest.txt lists is there \\(the first: ${user}/[^)]+\\): nothing removed; that install was into ${user}, moved or removed since\\?\n$")
  message(FATAL_ERROR "the README's uninstall (${rc}) of a moved prefix:\n${err}")
endif()
# An install that recorded no folders (staged, or from an older build):
# its files go, its folders stay, said.
file(REMOVE_RECURSE ${user} ${WORK}/user-moved)
file(MAKE_DIRECTORY ${user})
install_into(${user})
file(REMOVE ${user}/share/xol/install-folders.txt)
file(STRINGS ${WORK}/build/install_manifest.txt listed)
list(FILTER listed EXCLUDE REGEX "/install-folders.txt$")
list(JOIN listed "\n" listed)
file(WRITE ${WORK}/build/install_manifest.txt "${listed}")
readme_uninstall(rc err)
file(GLOB_RECURSE left ${user}/*)
if(NOT rc EQUAL 0 OR left OR NOT IS_DIRECTORY ${user}/share/xol/data/scenes OR NOT err STREQUAL
   "uninstall: no record of the folders the install made (a staged install, or one from an older build): the folders are kept\n")
  message(FATAL_ERROR "the README's uninstall (${rc}) with no record of folders:\n${err}\nleft: ${left}")
endif()
file(REMOVE ${WORK}/build/install_manifest.txt)
readme_uninstall(rc err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "^uninstall: no list of installed files at build/install_manifest.txt")
  message(FATAL_ERROR "the README's uninstall (${rc}) with no list:\n${err}")
endif()
file(REMOVE_RECURSE ${PREFIX} ${WORK})
