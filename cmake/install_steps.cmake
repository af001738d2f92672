# The steps of `cmake --install` (and so of `make install` and `make package`) that CMake's
# own install rules do not take, run inside the install; cmake/uninstall.cmake undoes them.
#
# The record of an install is install-records/<root>.txt in the build folder, the root being
# $DESTDIR<prefix>; one line an entry, a word for its kind, then its path:
#   file <path>      a file or link the install put down
#   folder <path>    a folder the install made (it did not exist before)
#   mime <path>      a MIME database it refreshed (share/mime)
#   desktop <path>   a desktop entry cache it refreshed (share/applications)
# A second install into the same root adds to the record. The package's own staging install
# (cpack, which sets LUMORA_PACKAGE_STAGING in cmake/debian/package_config.cmake) keeps none.

function(lumora_install_root out)
  set(${out} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" PARENT_SCOPE)
endfunction()

# The record file of the install root `root` in the build folder `binary_dir`.
function(lumora_install_record out binary_dir root)
  string(MAKE_C_IDENTIFIER "${root}" name)
  set(${out} "${binary_dir}/install-records/${name}.txt" PARENT_SCOPE)
endfunction()

# Notes, of the folders `folders` (relative to the prefix) and their parents, those that do not
# exist yet: the folders this install makes.
function(lumora_begin_install folders)
  lumora_install_root(root)
  set(made)
  foreach(folder IN LISTS folders)
    set(dir "${root}/${folder}")
    while(NOT EXISTS "${dir}" AND NOT IS_SYMLINK "${dir}")
      list(APPEND made "${dir}")
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
  endforeach()
  set_property(GLOBAL PROPERTY LUMORA_MADE_FOLDERS "${made}")
endfunction()

# The manual page `source` (a .1.in) with the installed prefix in place of @PREFIX@, compressed
# as Debian keeps manual pages (gzip -9n: no name, no time, the same bytes at every install),
# installed into share/man/man1.
function(lumora_install_manual_page binary_dir source)
  find_program(gzip gzip REQUIRED)
  get_filename_component(name "${source}" NAME)
  string(REGEX REPLACE "\\.in$" "" name "${name}")
  file(READ "${source}" page)
  string(REPLACE "@PREFIX@" "${CMAKE_INSTALL_PREFIX}" page "${page}")
  # Staged in a folder of this install root's own: installs into other roots (the tests run
  # several at once) never share the file that gzip replaces.
  string(SHA1 root_key "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
  set(staged "${binary_dir}/package/man/${root_key}/${name}")
  file(WRITE "${staged}" "${page}")
  execute_process(COMMAND ${gzip} -9nf "${staged}" COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL "${staged}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/share/man/man1")
  # file(INSTALL) lists the page in this function's copy of the install's list of files.
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()

# Refreshes the MIME database and the desktop entry cache of the prefix, as the desktop's own
# package triggers do for a package (and so not in a staged tree), then writes the record.
function(lumora_end_install binary_dir)
  if(DEFINED ENV{LUMORA_PACKAGE_STAGING})
    return()
  endif()
  lumora_install_root(root)
  lumora_install_record(record "${binary_dir}" "${root}")
  set(lines)
  if(EXISTS "${record}")
    file(STRINGS "${record}" lines)
  endif()
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(update_mime update-mime-database)
    if(update_mime)
      execute_process(COMMAND ${update_mime} "${root}/share/mime" COMMAND_ERROR_IS_FATAL ANY)
      list(APPEND lines "mime ${root}/share/mime")
    endif()
    find_program(update_desktop update-desktop-database)
    if(update_desktop)
      execute_process(COMMAND ${update_desktop} -q "${root}/share/applications" COMMAND_ERROR_IS_FATAL ANY)
      list(APPEND lines "desktop ${root}/share/applications")
    endif()
  endif()
  foreach(path IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND lines "file $ENV{DESTDIR}${path}")
  endforeach()
  get_property(made GLOBAL PROPERTY LUMORA_MADE_FOLDERS)
  foreach(path IN LISTS made)
    list(APPEND lines "folder ${path}")
  endforeach()
  list(REMOVE_DUPLICATES lines)
  list(JOIN lines "\n" text)
  file(WRITE "${record}" "${text}\n")
  message(STATUS "Recorded the install in ${record}")
endfunction()
