# Run last by the install (install(SCRIPT)), after install_begin.cmake.
#
# The runner and the checker find the libraries by $ORIGIN/../lib first (a
# prefix moved as a whole keeps working), then by PREFIX/lib: without /proc
# (a chroot, a build sandbox, some containers) the loader cannot read
# $ORIGIN. The prefix is known only now; the linked RUNPATH has room for it.
# It reads xol_absolute_runpath, the programs relative to the prefix, and
# xol_runpath_room, the bytes their linked RUNPATH holds at least.
foreach(program IN LISTS xol_absolute_runpath)
  set(file "${xol_root}/${program}")
  set(runpath "$ORIGIN/../lib:${xol_prefix}/lib")
  if(xol_prefix MATCHES ":")
    message(WARNING "${xol_prefix} holds a ':', which a RUNPATH cannot: ${file} finds its libraries only "
                    "with /proc mounted")
    continue()
  endif()
  string(LENGTH "${runpath}" needed)
  if(needed GREATER xol_runpath_room)
    message(WARNING "the prefix ${xol_prefix} is too long for the RUNPATH of ${file} (${xol_runpath_room} bytes): "
                    "it finds its libraries only with /proc mounted")
    continue()
  endif()
  file(RPATH_SET FILE "${file}" NEW_RPATH "${runpath}")
endforeach()

# The record of the folders this install made (and those an install before
# it into the prefix made), deepest first, relative to the prefix: the
# folders above an installed file that were not there before. A folder no
# rule of the install names (neither in xol_install_folders nor below one
# of xol_install_trees) is taken as the user's. Staged installs (DESTDIR)
# are packaged, and packages own their folders: no record.
if(NOT "$ENV{DESTDIR}" STREQUAL "")
  return()
endif()
set(named "")
foreach(folder IN LISTS xol_install_folders xol_install_trees)
  xol_folder_chain("${folder}" chain)
  list(APPEND named ${chain})
endforeach()
set(made "")
foreach(installed IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  cmake_path(NORMAL_PATH installed)
  cmake_path(RELATIVE_PATH installed BASE_DIRECTORY "${xol_prefix}")
  cmake_path(GET installed PARENT_PATH folder)
  xol_folder_chain("${folder}" chain)
  foreach(f IN LISTS chain)
    list(FIND named "${f}" at)
    set(ours OFF)
    if(at GREATER -1)
      set(ours ON)
    endif()
    foreach(tree IN LISTS xol_install_trees)
      cmake_path(IS_PREFIX tree "${f}" NORMALIZE under)
      if(under)
        set(ours ON)
      endif()
    endforeach()
    list(FIND xol_folders_before "${f}" at)
    if(ours AND at EQUAL -1)
      list(APPEND made "${f}")
    endif()
  endforeach()
endforeach()
foreach(f IN LISTS xol_folders_made_earlier)
  if(NOT IS_ABSOLUTE "${f}" AND NOT f MATCHES "(^|/)\\.\\.(/|$)" AND IS_DIRECTORY "${xol_root}/${f}")
    list(APPEND made "${f}")
  endif()
endforeach()
list(REMOVE_DUPLICATES made)
# Reversed, a folder comes before the one above it.
list(SORT made)
list(REVERSE made)
set(lines "")
foreach(f IN LISTS made)
  string(APPEND lines "${f}\n")
endforeach()
set(record "${xol_root}/${xol_install_record}")
message(STATUS "Installing: ${record}")
file(WRITE "${record}" "${lines}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${record}")
