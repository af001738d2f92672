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
#
# The marker tells the programs that their folder is a shared installation: the user's
# Config.ini and def.txt then live in the user's configuration folder, whoever runs them.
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

# The Debian package (`make package`): its dependencies are read from the programs' libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Kezmor)
set(CPACK_PACKAGE_CONTACT "Lumora developers <lumora@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Programming software of the Pelion programmable relays")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Programming software of the Pelion programmable relays
 Lumora(Telvik) and Lumora(Mardun) draw, check and simulate ladder programs of the
 Telvik- and Mardun-series devices, run them in a device simulator, transfer them over
 Modbus RTU (serial port, USB cable or TCP), maintain the device and print the program.
 .
 To reach a device on a serial port or the USB cable, the user needs read and write
 access to it: on Debian, membership of the dialout group (adduser USER dialout).")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)
