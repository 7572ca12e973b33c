# korimbe_add_test(NAME <name> SOURCES ... LIBS ... LABELS core|gui|browser [GTEST]
#                  [LONG <regex of test names>...])
# One place that fixes how a test runs: its labels, its environment and its
# time limit. A test that hangs fails after its limit instead of holding the
# whole run: a core test soon, so that a deadlock fails fast; a window or
# browser test, which starts a display or a browser, later, and so do the
# tests named after LONG (stress tests that start a thousand processes).
set(KORIMBE_CORE_TEST_TIMEOUT 15)
set(KORIMBE_TEST_TIMEOUT 60)
# The sanitizer build is unoptimised and checks every access, and the build
# without SSE2 takes the byte-at-a-time paths: their tests run up to twenty
# times slower, and a limit made for the plain build would fail them under
# load.
if(KORIMBE_SANITIZE OR KORIMBE_NO_SIMD)
  math(EXPR KORIMBE_CORE_TEST_TIMEOUT "${KORIMBE_CORE_TEST_TIMEOUT} * 4")
  math(EXPR KORIMBE_TEST_TIMEOUT "${KORIMBE_TEST_TIMEOUT} * 4")
elseif(CMAKE_CROSSCOMPILING_EMULATOR)
  # Under an emulator (Wine) every program starts and does its I/O slower.
  math(EXPR KORIMBE_CORE_TEST_TIMEOUT "${KORIMBE_CORE_TEST_TIMEOUT} * 4")
  math(EXPR KORIMBE_TEST_TIMEOUT "${KORIMBE_TEST_TIMEOUT} * 2")
endif()

function(korimbe_add_test)
  cmake_parse_arguments(T "GTEST" "NAME" "SOURCES;LIBS;LABELS;LONG" ${ARGN})
  if("core" IN_LIST T_LABELS)
    set(timeout ${KORIMBE_CORE_TEST_TIMEOUT})
  else()
    set(timeout ${KORIMBE_TEST_TIMEOUT})
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  # The tests share their helpers by path: "tests/support/temp_dir.h".
  korimbe_include_root(${T_NAME} PRIVATE tests)
  target_compile_definitions(${T_NAME} PRIVATE KORIMBE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  set(env "LANG=C.UTF-8" "LC_ALL=C.UTF-8" "QT_QPA_PLATFORM=offscreen"
          "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0"
          "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
          "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  if(T_GTEST)
    include(GoogleTest)
    gtest_discover_tests(${T_NAME} TEST_LIST ${T_NAME}_TESTS DISCOVERY_TIMEOUT 60)
    # The properties are set on the discovered tests by a file of our own,
    # read after the discovery's: gtest_discover_tests(PROPERTIES) flattens
    # a list value, so every test would get the first variable alone.
    set(properties ${CMAKE_CURRENT_BINARY_DIR}/${T_NAME}_properties.cmake)
    file(WRITE ${properties}
         "if(${T_NAME}_TESTS)\n"
         "  set_tests_properties(\${${T_NAME}_TESTS} PROPERTIES\n"
         "    LABELS [==[${T_LABELS}]==] ENVIRONMENT [==[${env}]==] TIMEOUT ${timeout})\n"
         "endif()\n")
    foreach(long ${T_LONG})
      file(APPEND ${properties}
           "foreach(test \${${T_NAME}_TESTS})\n"
           "  if(test MATCHES [==[${long}]==])\n"
           "    set_tests_properties(\${test} PROPERTIES TIMEOUT ${KORIMBE_TEST_TIMEOUT})\n"
           "  endif()\n"
           "endforeach()\n")
    endforeach()
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${properties})
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${env}"
                         TIMEOUT ${timeout})
  endif()
endfunction()
