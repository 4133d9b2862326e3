# Run last by the install (install(SCRIPT)).
#
# The runner and the checker find the libraries by $ORIGIN/../lib first (a
# prefix moved as a whole keeps working), then by PREFIX/lib: without /proc
# (a chroot, a build sandbox, some containers) the loader cannot read
# $ORIGIN. The prefix is known only now; the linked RUNPATH has room for it.
# It reads xol_absolute_runpath, the programs relative to the prefix, and
# xol_runpath_room, the bytes their linked RUNPATH holds at least.
cmake_path(ABSOLUTE_PATH CMAKE_INSTALL_PREFIX NORMALIZE OUTPUT_VARIABLE xol_prefix)
string(REGEX REPLACE "(.)/$" "\\1" xol_prefix "${xol_prefix}")
set(xol_root "$ENV{DESTDIR}${xol_prefix}")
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
