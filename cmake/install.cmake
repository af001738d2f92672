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
set(lumora_libexec lib/lumora)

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

foreach(edition telvik mardun)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ../${lumora_libexec}/lumora-${edition} \"\${bin}/lumora-${edition}\" SYMBOLIC)
    message(STATUS \"Installing: \${bin}/lumora-${edition} -> ../${lumora_libexec}/lumora-${edition}\")")
  install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/lumora-${edition}.desktop DESTINATION share/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/lumora-${edition}.svg
          DESTINATION share/icons/hicolor/scalable/apps)
  foreach(size 16 24 32 48 64 128 256)
    install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/lumora-${edition}.png
            DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/apps/desktop/lumora.xml DESTINATION share/mime/packages)

# The manual pages and the changelog, compressed as Debian keeps them (gzip -9n: no name, no
# time stamp, so that a rebuild gives the same bytes).
find_program(LUMORA_GZIP gzip REQUIRED)
set(lumora_gzipped)
foreach(source apps/desktop/lumora-telvik.1 apps/desktop/lumora-mardun.1 cmake/debian/changelog)
  get_filename_component(name ${source} NAME)
  set(gz ${CMAKE_BINARY_DIR}/package/${name}.gz)
  add_custom_command(OUTPUT ${gz}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/package
                     COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${LUMORA_GZIP} ${PROJECT_SOURCE_DIR}/${source} ${gz}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source}
                     COMMENT "Compressing ${name}"
                     VERBATIM)
  list(APPEND lumora_gzipped ${gz})
endforeach()
add_custom_target(lumora_gzipped ALL DEPENDS ${lumora_gzipped})
install(FILES ${CMAKE_BINARY_DIR}/package/lumora-telvik.1.gz ${CMAKE_BINARY_DIR}/package/lumora-mardun.1.gz
        DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION share/doc/lumora)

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
# File > Send hands the project to the desktop's mail program through xdg-email.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Installed into the package alone (a `make install` has no use for it): the package's
# lintian overrides, each with its reason.
set(CPACK_INSTALL_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/install_overrides.cmake)
# The libraries are private (lib/lumora, outside the loader's search path), so the
# maintainer scripts CPack writes to run ldconfig are left out; the installed size is counted
# as dpkg counts it.
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/finish_package.cmake)
include(CPack)
