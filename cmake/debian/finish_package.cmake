# CPack's post-build script: the Debian packages CPack wrote, finished and built again from
# their own trees.
# - CPack gives a package with a shared library under usr/lib a postinst and a postrm that run
#   ldconfig; the package's libraries are private (usr/lib/lumora, outside the loader's search
#   path), so both scripts are left out. A script that does anything besides ldconfig stops
#   the build.
# - The symbols package lumora-dbgsym (.ddeb) as Debian's are: each .debug file 0644 with its
#   debug sections compressed, and usr/share/doc/lumora-dbgsym a link to the doc folder (the
#   copyright file and changelog) of lumora, on which it depends.
# - md5sums with the paths relative to the root, as dpkg --verify reads them (CPack writes the
#   symbols package's with its own staging paths).
# - CPack's Installed-Size counts a symbolic link as the file it points to (each program twice,
#   through its link in usr/bin); it is counted again as dpkg-gencontrol counts it: a regular
#   file its size in KiB rounded up, a folder or a link 1.
# - Every file and folder gets the time SOURCE_DATE_EPOCH (package_config.cmake); dpkg-deb
#   orders the members by name and owns them by root.
find_program(DPKG_DEB dpkg-deb REQUIRED)
find_program(LUMORA_OBJCOPY objcopy REQUIRED)
find_program(LUMORA_MD5SUM md5sum REQUIRED)
find_program(LUMORA_TOUCH touch REQUIRED)
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not set (cmake/debian/package_config.cmake)")
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  if(NOT deb MATCHES "\\.d?deb$")
    continue()
  endif()
  set(tree ${deb}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND ${DPKG_DEB} --raw-extract ${deb} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  foreach(script postinst postrm)
    if(NOT EXISTS ${tree}/DEBIAN/${script})
      continue()
    endif()
    file(STRINGS ${tree}/DEBIAN/${script} lines)
    list(FILTER lines EXCLUDE REGEX "^(#!/bin/sh|set -e|if \\[ \"\\$1\" = \"[a-z]+\" \\]; then|[ \t]*ldconfig|fi|[ \t]*)$")
    if(lines)
      message(FATAL_ERROR "${script} of ${deb} does more than run ldconfig: ${lines}")
    endif()
    file(REMOVE ${tree}/DEBIAN/${script})
  endforeach()
  file(READ ${tree}/DEBIAN/control control)
  if(NOT control MATCHES "(^|\n)Package: ([^\n]+)\n")
    message(FATAL_ERROR "${deb} has no Package field")
  endif()
  set(package ${CMAKE_MATCH_2})

  if(deb MATCHES "\\.ddeb$")
    file(GLOB_RECURSE debug_files ${tree}/usr/lib/debug/*.debug)
    foreach(debug IN LISTS debug_files)
      execute_process(COMMAND ${LUMORA_OBJCOPY} --compress-debug-sections=zlib ${debug} COMMAND_ERROR_IS_FATAL ANY)
      file(CHMOD ${debug} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    endforeach()
    # Its doc folder is a link to the package's own, which it depends on, as debhelper makes it;
    # it names the package it was built with as its source.
    string(REGEX REPLACE "-dbgsym$" "" main ${package})
    file(MAKE_DIRECTORY ${tree}/usr/share/doc)
    file(CREATE_LINK ${main} ${tree}/usr/share/doc/${package} SYMBOLIC)
    string(REGEX REPLACE "\nVersion: " "\nSource: ${main}\nVersion: " control "${control}")
  endif()

  file(GLOB_RECURSE entries LIST_DIRECTORIES true RELATIVE ${tree} ${tree}/*)
  list(FILTER entries EXCLUDE REGEX "^DEBIAN(/|$)")
  list(SORT entries)
  set(kib 0)
  set(md5sums "")
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${tree}/${entry})
      math(EXPR kib "${kib} + 1")
    elseif(IS_DIRECTORY ${tree}/${entry})
      math(EXPR kib "${kib} + 1")
      file(CHMOD ${tree}/${entry} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                              WORLD_READ WORLD_EXECUTE)
    else()
      file(SIZE ${tree}/${entry} bytes)
      math(EXPR kib "${kib} + (${bytes} + 1023) / 1024")
      file(MD5 ${tree}/${entry} sum)
      string(APPEND md5sums "${sum}  ${entry}\n")
    endif()
  endforeach()
  file(WRITE ${tree}/DEBIAN/md5sums "${md5sums}")
  file(CHMOD ${tree}/DEBIAN/md5sums PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kib}\n" control "${control}")
  file(WRITE ${tree}/DEBIAN/control "${control}")
  execute_process(COMMAND find ${tree} -exec ${LUMORA_TOUCH} -h -d @$ENV{SOURCE_DATE_EPOCH} {} +
                  COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${DPKG_DEB} --root-owner-group -Zgzip --build ${tree} ${deb} OUTPUT_QUIET
                  COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
