include(GoogleTest)

# A GoogleTest program of ours: the shared test support on its include path, the test content
# folder as STUNTCAR_TEST_CONTENT_DIR, warnings on, and every test registered with CTest.
#   stuntcar_test(NAME [DEVICES] SOURCES a.cpp b.cpp LIBRARIES stuntcar_x ...)
# DEVICES: the tests open SDL's window or audio device; they run on the offscreen video and dummy
# audio drivers, so they need no display and no sound card. Their tests are listed from the
# sources, since a discovered test's environment cannot hold two variables. Under the address
# sanitizer their leak checks are off: Mesa's software driver leaves allocations behind at exit
# from a library it has already unloaded, which no suppression can name. Under the thread
# sanitizer the driver's own threads are left out (tests/tsan.supp).
function(stuntcar_test name)
  cmake_parse_arguments(ARG "DEVICES" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    STUNTCAR_TEST_CONTENT_DIR="${PROJECT_SOURCE_DIR}/tests/content")
  stuntcar_warnings(${name})
  if(NOT ARG_DEVICES)
    gtest_discover_tests(${name})
    return()
  endif()
  gtest_add_tests(TARGET ${name} TEST_LIST tests)
  set_tests_properties(${tests} PROPERTIES
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LSAN_OPTIONS=detect_leaks=0;TSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp"
    TIMEOUT 60)
endfunction()
