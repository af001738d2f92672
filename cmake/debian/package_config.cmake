# Read by cpack before it builds the packages (CPACK_PROJECT_CONFIG_FILE).
# - The staging install of the package keeps no install record and refreshes no desktop cache
#   (cmake/install_steps.cmake).
# - SOURCE_DATE_EPOCH, unless it is given: the date of the changelog's top entry. Every file of
#   both packages gets this time (finish_package.cmake) and dpkg-deb uses it for the archive's
#   own members, so that two builds of one tree give the same bytes.
set(ENV{LUMORA_PACKAGE_STAGING} 1)
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  find_program(DPKG_PARSECHANGELOG dpkg-parsechangelog REQUIRED)
  execute_process(COMMAND ${DPKG_PARSECHANGELOG} -l ${CMAKE_CURRENT_LIST_DIR}/changelog -S Timestamp
                  OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
