# CPack's install script (the package alone, not `make install`): the package's lintian
# overrides, kept beside this script, as usr/share/lintian/overrides/lumora.
file(INSTALL ${CMAKE_CURRENT_LIST_DIR}/lintian-overrides
     DESTINATION ${CPACK_PACKAGING_INSTALL_PREFIX}/share/lintian/overrides
     RENAME lumora PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
