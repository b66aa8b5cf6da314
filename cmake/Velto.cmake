# Shared helpers for the per-directory CMakeLists.

include(${CMAKE_CURRENT_LIST_DIR}/LinkCheck.cmake)

set(VELTO_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# velto_library(NAME SOURCES ... [LIBS ...])
# One static library per layer directory; its directory is the include root
# for its own headers, and the source root lets "records/Foo.h" style includes work.
function(velto_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VELTO_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY VELTO_LIBRARIES ${name})
endfunction()

# One test executable under CTest, run offscreen with the program folder at hand. A test that
# cannot run here (no dictionary, no pdftotext, run as root) skips, and CTest says so: a
# GoogleTest executable with skips and no failures ends with 77; a QtTest one prints its
# totals with "0 failed" and some skipped.
function(_velto_test name libs)
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${VELTO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${libs})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTO_PROGRAM_DIR=${VELTO_BIN_DIR};VELTO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()

# velto_gtest(NAME SOURCES ... [LIBS ...]) - a GoogleTest executable for logic.
function(velto_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT TARGET velto_gtest_main)
    add_library(velto_gtest_main STATIC ${CMAKE_SOURCE_DIR}/tests/common/GtestMain.cpp)
    target_include_directories(velto_gtest_main PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(velto_gtest_main PUBLIC GTest::gtest)
    set_target_properties(velto_gtest_main PROPERTIES AUTOMOC OFF)
  endif()
  _velto_test(${name} "${A_LIBS};GTest::gtest;velto_gtest_main" ${A_SOURCES})
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
endfunction()

# velto_qtest(NAME SOURCES ... [LIBS ...]) - a QtTest executable for widgets.
function(velto_qtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  _velto_test(${name} "${A_LIBS};velto_qt_standard;Qt6::Test;Qt6::Widgets" ${A_SOURCES})
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped")
endfunction()

# velto_fuzz(NAME SOURCES ... [LIBS ...])
# The target source defines LLVMFuzzerTestOneInput. In the test suite it is linked with a
# replay driver that feeds it every file of fuzz/corpus/NAME; with VELTO_FUZZ (clang) it is
# also built as a real libFuzzer binary.
function(velto_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  set(exe fuzz_${name}_replay)
  add_executable(${exe} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${exe} PRIVATE ${A_LIBS})
  target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
  add_test(NAME ${exe} COMMAND ${exe} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(${exe} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  if(VELTO_FUZZ)
    add_executable(fuzz_${name} ${A_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer,address)
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
  endif()
endfunction()

# velto_bench(NAME SOURCES ... [LIBS ...]) - a Google Benchmark executable (never part of CTest).
function(velto_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/bench)
endfunction()
