# Shared helpers for the per-directory CMakeLists.

include(${CMAKE_CURRENT_LIST_DIR}/LinkCheck.cmake)

set(VELTO_WARNINGS -Wall -Wextra -Wno-unused-parameter)
# The product code never goes on past a result it must look at (a [[nodiscard]] function, such as
# whether a folder was made): an ignored one fails its build. Tests may ignore one on purpose.
set(VELTO_PRODUKT_WARNINGS ${VELTO_WARNINGS} -Werror=unused-result)

# velto_library(NAME SOURCES ... [LIBS ...])
# One static library per layer directory. Its public include folder is its own: a folder in
# the build tree, include/NAME, that mirrors only the library's headers at their paths from the
# source root (include/velto_records/records/Saetze.h links to records/Saetze.h). So a library's
# sources reach their own headers and those of the libraries it links (through the link, which
# carries their include folders), and "No such file" is what an include of any other layer's
# header gets. The headers are found at configure time: a new header in the directory is
# picked up by the next build without a CMake edit.
function(velto_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_BINARY_DIR}/include/${name})
  target_compile_options(${name} PRIVATE ${VELTO_PRODUKT_WARNINGS})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY VELTO_LIBRARIES ${name})
  # A display-free library (see LinkCheck.cmake) must not reach the widgets by an include
  # either: Qt's include root comes with Qt6::Core, so <QtWidgets/...> would be found there.
  # A folder ahead of it answers every widgets and print-support header with an error.
  file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(NOT (rel MATCHES "(^|/)ui$" OR rel STREQUAL "app" OR name IN_LIST VELTO_QT_IMPLEMENTATIONS))
    _velto_ohne_widgets(ordner)
    target_include_directories(${name} BEFORE PRIVATE ${ordner})
    set_property(TARGET ${name} PROPERTY VELTO_OHNE_WIDGETS ${ordner})
  endif()
  # The headers of its intern/ folder are the library's own business: they are reached from
  # its own sources only (include/NAME_intern, a private include folder).
  target_include_directories(${name} PRIVATE ${CMAKE_BINARY_DIR}/include/${name}_intern)
  set(quellen "")
  foreach(q IN LISTS A_SOURCES)
    get_filename_component(q ${q} ABSOLUTE)
    file(RELATIVE_PATH q ${CMAKE_CURRENT_SOURCE_DIR} ${q})
    string(REGEX REPLACE "\\.[^./]*$" "" q "${q}")
    list(APPEND quellen ${q})
  endforeach()
  set_property(TARGET ${name} PROPERTY VELTO_QUELLSTAEMME ${quellen})
  # The headers are shared out once all libraries of the directory are declared.
  get_property(bibliotheken DIRECTORY PROPERTY VELTO_VERZEICHNIS_BIBLIOTHEKEN)
  if(NOT bibliotheken)
    cmake_language(DEFER CALL _velto_kopfdateien_verteilen)
  endif()
  set_property(DIRECTORY APPEND PROPERTY VELTO_VERZEICHNIS_BIBLIOTHEKEN ${name})
endfunction()

# The folder of error headers that stands for QtWidgets and QtPrintSupport in display-free
# libraries, made once per configure from the headers Qt has.
function(_velto_ohne_widgets out)
  set(ordner ${CMAKE_BINARY_DIR}/include/_ohne_widgets)
  set(${out} ${ordner} PARENT_SCOPE)
  get_property(fertig GLOBAL PROPERTY VELTO_OHNE_WIDGETS_FERTIG)
  if(fertig)
    return()
  endif()
  set_property(GLOBAL PROPERTY VELTO_OHNE_WIDGETS_FERTIG TRUE)
  file(REMOVE_RECURSE ${ordner})
  file(MAKE_DIRECTORY ${ordner})
  foreach(modul Widgets PrintSupport)
    if(NOT TARGET Qt6::${modul})
      find_package(Qt6 QUIET COMPONENTS ${modul})
    endif()
    if(NOT TARGET Qt6::${modul})
      continue()
    endif()
    get_target_property(dirs Qt6::${modul} INTERFACE_INCLUDE_DIRECTORIES)
    foreach(d IN LISTS dirs)
      if(d MATCHES "/Qt${modul}$" AND IS_DIRECTORY ${d})
        file(GLOB koepfe RELATIVE ${d} ${d}/*)
        foreach(k IN LISTS koepfe)
          if(NOT IS_DIRECTORY ${d}/${k})
            file(WRITE ${ordner}/Qt${modul}/${k}
              "#error \"Qt${modul}/${k} is a widgets header: a display-free library reaches the widgets through an interface\"\n")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endfunction()

# A directory's headers: those of its subfolders that are libraries of their own (a
# CMakeLists.txt of their own: ui/, testing/, ...) are theirs, not the directory's. Where a
# directory holds two libraries (an interface and its Qt implementation), a header belongs to
# the library that lists it or its source of the same name; a header no library lists belongs
# to the directory's first library. Headers in an intern/ folder go to the library's private
# include folder. Every header of a library is then compiled on its own, in the library's
# context (_velto_kopfproben).
function(_velto_kopfdateien_verteilen)
  set(dir ${CMAKE_CURRENT_SOURCE_DIR})
  get_property(bibliotheken DIRECTORY PROPERTY VELTO_VERZEICHNIS_BIBLIOTHEKEN)
  file(GLOB_RECURSE kopfdateien CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
  file(GLOB_RECURSE unterlisten CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*/CMakeLists.txt)
  set(unterbibliotheken "")
  foreach(u IN LISTS unterlisten)
    get_filename_component(u ${u} DIRECTORY)
    list(APPEND unterbibliotheken ${u})
  endforeach()
  foreach(lib IN LISTS bibliotheken)
    set(eigene_${lib} "")
  endforeach()
  list(GET bibliotheken 0 erste)
  foreach(h IN LISTS kopfdateien)
    set(fremd FALSE)
    foreach(u IN LISTS unterbibliotheken)
      string(FIND "${h}" "${u}/" pos)
      if(pos EQUAL 0)
        set(fremd TRUE)
      endif()
    endforeach()
    if(fremd)
      continue()
    endif()
    string(REGEX REPLACE "\\.h$" "" stamm "${h}")
    set(besitzer ${erste})
    foreach(lib IN LISTS bibliotheken)
      get_property(staemme TARGET ${lib} PROPERTY VELTO_QUELLSTAEMME)
      if(stamm IN_LIST staemme)
        set(besitzer ${lib})
        break()
      endif()
    endforeach()
    list(APPEND eigene_${besitzer} ${h})
  endforeach()
  file(RELATIVE_PATH pfad ${CMAKE_SOURCE_DIR} ${dir})
  foreach(lib IN LISTS bibliotheken)
    # Made afresh each time, so a header that moved away leaves no link behind.
    foreach(art "" _intern)
      file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/include/${lib}${art})
      file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/include/${lib}${art})
    endforeach()
    foreach(h IN LISTS eigene_${lib})
      if(h MATCHES "(^|/)intern/")
        set(inc ${CMAKE_BINARY_DIR}/include/${lib}_intern)
      else()
        set(inc ${CMAKE_BINARY_DIR}/include/${lib})
      endif()
      get_filename_component(hdir ${inc}/${pfad}/${h} DIRECTORY)
      file(MAKE_DIRECTORY ${hdir})
      file(CREATE_LINK ${dir}/${h} ${inc}/${pfad}/${h} SYMBOLIC)
    endforeach()
    _velto_kopfproben(${lib} ${pfad} "${eigene_${lib}}")
  endforeach()
endfunction()

# Each header of a library compiled on its own, with the include folders, definitions and
# links of the library (a display-free one with the folder that answers every widgets header
# with an error): a header that leans on what its includers happened to include before it, or
# a display-free header that reaches the widgets while only ui code includes it, fails the
# build. The probes form an object library LIB_kopfproben, part of every build.
function(_velto_kopfproben lib pfad koepfe)
  set(ordner ${CMAKE_BINARY_DIR}/kopfproben/${lib})
  set(proben "")
  foreach(h IN LISTS koepfe)
    string(MAKE_C_IDENTIFIER "${h}" id)
    file(CONFIGURE OUTPUT ${ordner}/${id}.cpp CONTENT "#include \"${pfad}/${h}\"\n" @ONLY)
    list(APPEND proben ${ordner}/${id}.cpp)
  endforeach()
  # A probe of a header that is gone goes too (the others keep their time stamps).
  file(GLOB alte ${ordner}/*.cpp)
  foreach(a IN LISTS alte)
    if(NOT a IN_LIST proben)
      file(REMOVE ${a})
    endif()
  endforeach()
  if(NOT proben)
    return()
  endif()
  set(probe ${lib}_kopfproben)
  add_library(${probe} OBJECT ${proben})
  get_target_property(ohne_widgets ${lib} VELTO_OHNE_WIDGETS)
  if(ohne_widgets)
    target_include_directories(${probe} BEFORE PRIVATE ${ohne_widgets})
  endif()
  target_include_directories(${probe} PRIVATE $<TARGET_PROPERTY:${lib},INCLUDE_DIRECTORIES>)
  target_compile_definitions(${probe} PRIVATE $<TARGET_PROPERTY:${lib},COMPILE_DEFINITIONS>)
  target_compile_options(${probe} PRIVATE ${VELTO_PRODUKT_WARNINGS})
  target_link_libraries(${probe} PRIVATE ${lib})
  set_target_properties(${probe} PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
endfunction()

# The environment CTest gives a test program (below), which the program sets itself where it is
# started alone: tests/common/Testumgebung.cpp, part of every test program and fuzz replay.
function(_velto_testumgebung)
  if(NOT TARGET velto_testumgebung)
    add_library(velto_testumgebung OBJECT ${CMAKE_SOURCE_DIR}/tests/common/Testumgebung.cpp)
    target_compile_definitions(velto_testumgebung PRIVATE VELTO_TEST_PROGRAMMORDNER="${VELTO_AUSGELIEFERT_DIR}"
                               VELTO_TEST_QUELLORDNER="${CMAKE_SOURCE_DIR}")
    set_target_properties(velto_testumgebung PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# One test executable under CTest, run offscreen with the program folder at hand as the build
# wrote it (VELTO_PROGRAM_DIR), never as a session of the program left it. A test that
# cannot run here (no dictionary, no pdftotext, run as root) skips, and CTest says so: a
# GoogleTest executable with skips and no failures ends with 77; a QtTest one prints its
# totals with "0 failed" and some skipped.
function(_velto_test name libs)
  _velto_testumgebung()
  add_executable(${name} ${ARGN})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_options(${name} PRIVATE ${VELTO_WARNINGS})
  target_link_libraries(${name} PRIVATE ${libs} velto_testumgebung)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name} ${_velto_test_argumente})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELTO_PROGRAM_DIR=${VELTO_AUSGELIEFERT_DIR};VELTO_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()

# velto_gtest(NAME SOURCES ... [LIBS ...] [EIGENE_FAELLE Suite.Case ...]) - a GoogleTest
# executable for logic. The cases named after EIGENE_FAELLE (those that skip where they cannot
# run, as root) are CTest entries of their own, NAME.Suite.Case, and NAME runs the others: a
# skip then shows for that case, not for the whole executable.
function(velto_gtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;EIGENE_FAELLE" ${ARGN})
  if(NOT TARGET velto_gtest_main)
    add_library(velto_gtest_main STATIC ${CMAKE_SOURCE_DIR}/tests/common/GtestMain.cpp)
    target_include_directories(velto_gtest_main PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(velto_gtest_main PUBLIC GTest::gtest)
    set_target_properties(velto_gtest_main PROPERTIES AUTOMOC OFF)
  endif()
  set(_velto_test_argumente "")
  if(A_EIGENE_FAELLE)
    list(JOIN A_EIGENE_FAELLE ":" _ohne)
    set(_velto_test_argumente --gtest_filter=-${_ohne})
  endif()
  _velto_test(${name} "${A_LIBS};GTest::gtest;velto_gtest_main" ${A_SOURCES})
  # Qt's strings print as text in every failure message of every source of the program.
  target_compile_options(${name} PRIVATE "SHELL:-include ${CMAKE_SOURCE_DIR}/tests/common/GtestQt.h")
  set_tests_properties(${name} PROPERTIES SKIP_RETURN_CODE 77)
  get_test_property(${name} ENVIRONMENT _umgebung)
  foreach(fall IN LISTS A_EIGENE_FAELLE)
    add_test(NAME ${name}.${fall} COMMAND ${name} --gtest_filter=${fall})
    set_tests_properties(${name}.${fall} PROPERTIES ENVIRONMENT "${_umgebung}" TIMEOUT 600 SKIP_RETURN_CODE 77)
  endforeach()
endfunction()

# velto_qtest(NAME SOURCES ... [LIBS ...]) - a QtTest executable for widgets.
function(velto_qtest name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  _velto_test(${name} "${A_LIBS};velto_qt_standard;Qt6::Test;Qt6::Widgets" ${A_SOURCES})
  set_tests_properties(${name} PROPERTIES SKIP_REGULAR_EXPRESSION "Totals: [0-9]+ passed, 0 failed, [1-9][0-9]* skipped")
endfunction()

# velto_fuzz(NAME SOURCES ... [LIBS ...])
# The target source defines LLVMFuzzerTestOneInput. In the test suite it is linked with a
# replay driver that feeds it every file of fuzz/corpus/NAME; with VELTO_FUZZ (clang, see
# tools/fuzz.sh) it is built as a libFuzzer binary fuzz_NAME, part of the target velto_fuzzers.
function(velto_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  if(VELTO_TESTS)
    set(exe fuzz_${name}_replay)
    _velto_testumgebung()
    add_executable(${exe} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
    set_target_properties(${exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${exe} PRIVATE ${A_LIBS} velto_testumgebung)
    target_include_directories(${exe} PRIVATE ${CMAKE_SOURCE_DIR})
    add_test(NAME ${exe} COMMAND ${exe} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(${exe} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 600)
  endif()
  if(VELTO_FUZZ)
    # The libraries carry coverage and sanitizers already (see the top CMakeLists.txt);
    # only the harness takes libFuzzer's main.
    add_executable(fuzz_${name} ${A_SOURCES})
    set_target_properties(fuzz_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR})
    add_dependencies(velto_fuzzers fuzz_${name})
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
