# Helpers shared by the subsystem folders.

# A private HOME and XDG folders for every test, so that no test touches the user's settings.
set(LUMORA_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
file(MAKE_DIRECTORY ${LUMORA_TEST_HOME} ${LUMORA_TEST_HOME}/runtime)
file(CHMOD ${LUMORA_TEST_HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(LUMORA_TEST_ENV
  "HOME=${LUMORA_TEST_HOME}"
  "XDG_CONFIG_HOME=${LUMORA_TEST_HOME}/config"
  "XDG_DATA_HOME=${LUMORA_TEST_HOME}/data"
  "XDG_CACHE_HOME=${LUMORA_TEST_HOME}/cache"
  "XDG_RUNTIME_DIR=${LUMORA_TEST_HOME}/runtime"
  "QT_QPA_PLATFORM=offscreen"
  "LUMORA_BUILD_DIR=${CMAKE_BINARY_DIR}")

# lumora_gtest(<name> SOURCES ... LIBS ...): a GoogleTest binary whose cases ctest lists one by one.
function(lumora_gtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "${LUMORA_TEST_ENV}" DISCOVERY_TIMEOUT 60)
endfunction()

# lumora_qtest(<name> SOURCES ... LIBS ...): a Qt Test binary run headless.
function(lumora_qtest name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} Qt6::Test)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${LUMORA_TEST_ENV}")
endfunction()
