include(GoogleTest)

# A GoogleTest program of ours: the shared test support on its include path, the test content
# folder as STUNTCAR_TEST_CONTENT_DIR, warnings on, and every test registered with CTest.
#   stuntcar_test(NAME SOURCES a.cpp b.cpp LIBRARIES stuntcar_x ...)
function(stuntcar_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    STUNTCAR_TEST_CONTENT_DIR="${PROJECT_SOURCE_DIR}/tests/content")
  stuntcar_warnings(${name})
  gtest_discover_tests(${name})
endfunction()
