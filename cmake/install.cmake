# Installation of both programs as a desktop program (`cmake --install`, `make install`,
# `make package`). Included by apps/ once every target exists.
#
#   <prefix>/lib/lumora/       the two programs, libsimkel.so, the printing module
#                              liblumora-print.so, pascii2.txt, the shipped
#                              Config.ini, the help pages, Pelion.htm (the USB cable's page)
#                              and the marker lumora.installed
#   <prefix>/bin/              links to the two programs
#   <prefix>/share/applications, share/mime/packages, share/icons/hicolor
#                              the desktop entries, the project file types and the icons
#   <prefix>/share/man/man1, share/doc/lumora
#                              the manual pages, the copyright file and the changelog
#
# The marker tells the programs that their folder is a shared installation: the user's
# Config.ini, def.txt and LAD.LAD then live in the user's configuration folder, in a folder of
# each edition's own (Lumora/Telvik, Lumora/Mardun), whoever runs them.
#
# The install also refreshes the desktop's MIME database and desktop entry cache of the prefix
# (not in a staged tree: DESTDIR, the package), and leaves in the build folder a record of
# what it put down: the files, the folders it made and the caches it refreshed, one record for
# each install root. `make uninstall` (cmake/uninstall.cmake) removes exactly that and
# refreshes the same caches.
set(lumora_libexec lib/lumora)
set(lumora_icon_sizes 16 24 32 48 64 128 256)

# Every folder the install puts files in, for the record of the folders it makes.
set(lumora_install_folders ${lumora_libexec} bin share/applications share/mime/packages share/man/man1
    share/doc/lumora share/icons/hicolor/scalable/apps)
foreach(size IN LISTS lumora_icon_sizes)
  list(APPEND lumora_install_folders share/icons/hicolor/${size}x${size}/apps)
endforeach()
if(EXISTS ${PROJECT_SOURCE_DIR}/help)
  list(APPEND lumora_install_folders ${lumora_libexec}/help)
  file(GLOB_RECURSE lumora_help_entries LIST_DIRECTORIES true RELATIVE ${PROJECT_SOURCE_DIR}/help
       ${PROJECT_SOURCE_DIR}/help/*)
  foreach(entry IN LISTS lumora_help_entries)
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/help/${entry})
      list(APPEND lumora_install_folders ${lumora_libexec}/help/${entry})
    endif()
  endforeach()
endif()
set(lumora_install_steps ${PROJECT_SOURCE_DIR}/cmake/install_steps.cmake)
install(CODE "include(\"${lumora_install_steps}\")
lumora_begin_install(\"${lumora_install_folders}\")")

install(TARGETS lumora-telvik lumora-mardun RUNTIME DESTINATION ${lumora_libexec})
install(TARGETS simkel LIBRARY DESTINATION ${lumora_libexec})
install(TARGETS lumora_print LIBRARY DESTINATION ${lumora_libexec})
install(FILES ${CMAKE_BINARY_DIR}/apps/pascii2.txt ${CMAKE_BINARY_DIR}/shipped/Config.ini
        DESTINATION ${lumora_libexec})
install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/lumora.installed DESTINATION ${lumora_libexec})
install(FILES ${PROJECT_SOURCE_DIR}/apps/pages/Pelion.htm DESTINATION ${lumora_libexec})
if(EXISTS ${PROJECT_SOURCE_DIR}/help)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/help/ DESTINATION ${lumora_libexec}/help)
endif()

# The commands in bin are relative links to the programs, made in the build folder and
# installed as links.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package/bin)
foreach(edition telvik mardun)
  file(CREATE_LINK ../${lumora_libexec}/lumora-${edition} ${CMAKE_BINARY_DIR}/package/bin/lumora-${edition} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/package/bin/lumora-${edition} DESTINATION bin)
  install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/lumora-${edition}.desktop DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/lumora-${edition}.svg
          DESTINATION share/icons/hicolor/scalable/apps)
  foreach(size IN LISTS lumora_icon_sizes)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lumora-${edition}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  # The manual page names the folders of the prefix it is installed under.
  install(CODE "lumora_install_manual_page(\"${CMAKE_BINARY_DIR}\" \"${PROJECT_SOURCE_DIR}/apps/desktop/lumora-${edition}.1.in\")")
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/lumora.xml DESTINATION share/mime/packages)

# The changelog, compressed as Debian keeps it (gzip -9n: no name, no time stamp, so that a
# rebuild gives the same bytes).
find_program(LUMORA_GZIP gzip REQUIRED)
set(lumora_changelog_gz ${CMAKE_BINARY_DIR}/package/changelog.gz)
add_custom_command(OUTPUT ${lumora_changelog_gz}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
                   COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${LUMORA_GZIP} ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
                           ${lumora_changelog_gz}
                   DEPENDS ${PROJECT_SOURCE_DIR}/cmake/debian/changelog
                   COMMENT "Compressing the changelog"
                   VERBATIM)
add_custom_target(lumora_gzipped ALL DEPENDS ${lumora_changelog_gz})
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${lumora_changelog_gz} DESTINATION share/doc/lumora)

# Last: the caches, then the record of this install.
install(CODE "lumora_end_install(\"${CMAKE_BINARY_DIR}\")")

# The Debian package (`make package`): its dependencies are read from the programs' libraries.
# The programs and libraries in it are stripped; their debug symbols go to the package
# lumora-dbgsym (lumora-dbgsym_<version>_<arch>.ddeb beside it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kezmor)
set(CPACK_PACKAGE_CONTACT "Kezmor Automation <lumora@kezmor.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ladder programming software for Pelion programmable relays")
# The extended description in paragraphs; CPack writes it in Debian's form (each line after the
# summary begins with a blank, an empty line becomes " .").
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Lumora(Telvik) and Lumora(Mardun) are the desktop programming software of
the Telvik- and Mardun-series Pelion programmable relays. They draw a ladder
program of up to 250 rungs with timers, counters, compare blocks, analog
blocks, time switches, hour meters and soft-text messages, check it and
simulate it on the PC or in the Simkel device simulator, transfer it to and
from the device over Modbus RTU (serial port, USB cable or TCP), maintain the
device (clock, password, firmware) and print the program.

To reach a device on a serial port or the USB cable, the user needs read and
write access to it: on Debian, membership of the dialout group
(adduser USER dialout).")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# File > Send hands the project to the desktop's mail program through xdg-email; in
# Portuguese, Polish and Spanish the programs show Qt's own buttons and dialogs in the user's
# language from Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
# Read by cpack itself: the time of the package's files (the changelog's date) and the mark of
# the package's staging install.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/debian/package_config.cmake)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed into the package alone (a `make install` has no use for it): the package's
# lintian overrides, each with its reason.
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/install_overrides.cmake)
# The libraries are private (lib/lumora, outside the loader's search path), so the
# maintainer scripts CPack writes to run ldconfig are left out; the installed size is counted
# as dpkg counts it; the symbols package is finished as Debian's are; both packages are built
# again so that two builds of one tree give the same bytes.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/finish_package.cmake)
include(CPack)
