# Tests of the file-type registration and the desktop integration; no Qt, so they run in every build.
add_executable(filetype_tests
  ${CMAKE_CURRENT_LIST_DIR}/DesktopEntryTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DesktopIntegrationTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/FileTypeTest.cpp
  ${CMAKE_CURRENT_LIST_DIR}/TestEnvironment.cpp
)
target_link_libraries(filetype_tests PRIVATE filetype GTest::gtest_main)
gtest_discover_tests(filetype_tests)
