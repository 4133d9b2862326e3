# The install tests' steps: an install as `cmake --install BUILD --prefix P`
# does, the README's uninstall, and the tree of a folder. Reads BUILD, WORK
# and SOURCE.
#
# The install's list of files goes to WORK/build/install_manifest.txt: the
# install script writes it into the build folder, where it would replace the
# list of the user's own install, which the uninstall reads. The uninstall
# runs from WORK, where tools/ is the source tree's.

# WORK, emptied, with the install script that keeps its list there.
function(prepare_install_work)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/build)
  file(CREATE_LINK ${SOURCE}/tools ${WORK}/tools SYMBOLIC)
  file(READ ${BUILD}/cmake_install.cmake install_script)
  set(manifest_write "file(WRITE \"${BUILD}/\${CMAKE_INSTALL_MANIFEST}\"")
  string(FIND "${install_script}" "${manifest_write}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${BUILD}/cmake_install.cmake does not write its manifest as ${manifest_write}")
  endif()
  string(REPLACE "${manifest_write}" "file(WRITE \"${WORK}/build/\${CMAKE_INSTALL_MANIFEST}\""
         install_script "${install_script}")
  file(WRITE ${WORK}/cmake_install.cmake "${install_script}")
endfunction()

function(user_manifest_sum out)
  if(EXISTS ${BUILD}/install_manifest.txt)
    file(SHA256 ${BUILD}/install_manifest.txt sum)
  else()
    set(sum none)
  endif()
  set(${out} ${sum} PARENT_SCOPE)
endfunction()

# Installs into `prefix`; the install's output in `out` when given.
function(install_into prefix)
  user_manifest_sum(before)
  execute_process(COMMAND ${CMAKE_COMMAND} -DCMAKE_INSTALL_PREFIX=${prefix} -P ${WORK}/cmake_install.cmake
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the install into ${prefix} failed:\n${output}${err}")
  endif()
  user_manifest_sum(after)
  if(NOT EXISTS ${WORK}/build/install_manifest.txt OR NOT after STREQUAL before)
    message(FATAL_ERROR "the test's install did not keep its list of files apart from ${BUILD}/install_manifest.txt")
  endif()
  if(ARGC GREATER 1)
    set(${ARGV1} "${output}${err}" PARENT_SCOPE)
  endif()
endfunction()

# The README's uninstall, the indented block after "To uninstall", run as
# written there from WORK: its status and its standard error.
function(readme_uninstall rc_out err_out)
  file(STRINGS ${SOURCE}/README.md readme)
  set(uninstall "")
  set(state before)
  foreach(line IN LISTS readme)
    if(state STREQUAL "before" AND line MATCHES "To uninstall")
      set(state heading)
    elseif(state STREQUAL "heading" AND line MATCHES "^    ")
      set(state block)
    endif()
    if(state STREQUAL "block")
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
  set(${rc_out} ${rc} PARENT_SCOPE)
  set(${err_out} "${out}${err}" PARENT_SCOPE)
endfunction()

# Every file and folder below `dir`, relative to it, with the files' sums.
function(tree_of dir out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${dir} ${dir}/*)
  list(SORT entries)
  set(tree "")
  foreach(e IN LISTS entries)
    if(IS_DIRECTORY ${dir}/${e})
      string(APPEND tree "${e}/\n")
    else()
      file(SHA256 ${dir}/${e} sum)
      string(APPEND tree "${e} ${sum}\n")
    endif()
  endforeach()
  set(${out} "${tree}" PARENT_SCOPE)
endfunction()

# The fields of a case of a table, written A|B|C, into the variables named
# (a field may hold a ';').
function(case_fields case)
  string(REPLACE ";" "\\;" fields "${case}")
  string(REPLACE "|" ";" fields "${fields}")
  set(i 0)
  foreach(name IN LISTS ARGN)
    list(GET fields ${i} value)
    set(${name} "${value}" PARENT_SCOPE)
    math(EXPR i "${i} + 1")
  endforeach()
endfunction()
