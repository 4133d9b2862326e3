# An install played where /proc is not mounted (a chroot, a build sandbox,
# some containers): in a mount namespace of its own with an empty /proc, the
# installed runner starts (its RUNPATH names the prefix), by its path and
# through PATH, finds the installed library, data and script, and plays what
# the built runner plays. The namespace needs unshare and user namespaces
# (or root); where the machine has neither, the test is skipped, said, and
# so it is in the sanitizer build, whose runtime reads its options from
# /proc/self/environ and ends its leak check by /proc/PID/task.
cmake_minimum_required(VERSION 3.25)
include(${SOURCE}/tests/install_helpers.cmake)
if(SANITIZE)
  message("install.no-proc skipped: the sanitizers' runtime needs /proc")
  return()
endif()
set(no_proc "mount -t tmpfs none /proc && test ! -e /proc/self/exe")
execute_process(COMMAND unshare --user --map-root-user --mount sh -c "${no_proc}"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message("install.no-proc skipped: this machine cannot mount an empty /proc in a namespace of its own "
          "(unshare --user --map-root-user --mount: ${rc} ${err})")
  return()
endif()

prepare_install_work()
file(REMOVE_RECURSE ${PREFIX})
install_into(${PREFIX})
execute_process(COMMAND ${RUNNER} ${SCRIPT} RESULT_VARIABLE rc OUTPUT_VARIABLE built)
set(r ${PREFIX}/bin/xol-runner)
set(help "default: ${PREFIX}/share/xol/scripts/main.xol\\).*default: ${PREFIX}/share/xol/data\\).*default: ${PREFIX}/lib/libxol.so\\)")
foreach(case
    "exec '${r}' '${SCRIPT}'|"
    "export PATH='${PREFIX}/bin':$PATH && exec xol-runner '${SCRIPT}'|"
    "exec '${r}' --help|${help}"
    "exec '${r}' --version|^game version [^\n]*, from ${PREFIX}/lib/libxol.so\n"
    "cd / && exec '${r}' --quiet|^$")
  case_fields("${case}" command expected)
  execute_process(COMMAND unshare --user --map-root-user --mount sh -c "${no_proc} && ${command}"
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(fits OFF)
  if(expected STREQUAL "")
    if(out STREQUAL built)
      set(fits ON)
    endif()
  elseif(out MATCHES "${expected}")
    set(fits ON)
  endif()
  if(NOT rc EQUAL 0 OR NOT fits OR out MATCHES "${BUILD}/libxol.so")
    message(FATAL_ERROR "without /proc, ${command} (${rc}):\n${out}${err}")
  endif()
endforeach()
readme_uninstall(rc err)
file(REMOVE_RECURSE ${PREFIX} ${WORK})
