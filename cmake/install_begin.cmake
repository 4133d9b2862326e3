# Run first by the install (install(SCRIPT)): notes which of the folders the
# install writes into are there before it, so that the last step records
# those it makes, the only ones the uninstall removes. It reads
#   xol_install_folders  folders the install writes files into, relative to
#                        the prefix, each with the folders above it
#   xol_install_trees    folders of the install's own, with all below them
#   xol_install_record   the record of the folders made, relative to the prefix
# and leaves xol_folders_before and xol_folders_made_earlier (the record of an
# install before this one into the same prefix) to install_end.cmake.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE xol_prefix)
string(REGEX REPLACE "(.)/$" "\\1" xol_prefix "${xol_prefix}")
set(xol_root "$ENV{DESTDIR}${xol_prefix}")

# A folder and each one above it, up to the prefix (not included).
function(xol_folder_chain folder out)
  set(chain "")
  while(NOT folder STREQUAL "" AND NOT folder STREQUAL ".")
    list(APPEND chain "${folder}")
    cmake_path(GET folder PARENT_PATH folder)
  endwhile()
  set(${out} "${chain}" PARENT_SCOPE)
endfunction()

set(xol_folders_before "")
foreach(folder IN LISTS xol_install_folders xol_install_trees)
  xol_folder_chain("${folder}" chain)
  foreach(f IN LISTS chain)
    if(IS_DIRECTORY "${xol_root}/${f}")
      list(APPEND xol_folders_before "${f}")
    endif()
  endforeach()
endforeach()
foreach(tree IN LISTS xol_install_trees)
  if(IS_DIRECTORY "${xol_root}/${tree}")
    file(GLOB_RECURSE below LIST_DIRECTORIES true RELATIVE "${xol_root}" "${xol_root}/${tree}/*")
    foreach(f IN LISTS below)
      if(IS_DIRECTORY "${xol_root}/${f}")
        list(APPEND xol_folders_before "${f}")
      endif()
    endforeach()
  endif()
endforeach()
list(REMOVE_DUPLICATES xol_folders_before)

set(xol_folders_made_earlier "")
if(EXISTS "${xol_root}/${xol_install_record}")
  file(STRINGS "${xol_root}/${xol_install_record}" xol_folders_made_earlier)
endif()
