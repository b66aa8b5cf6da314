# No test or benchmark names a fixed file in the temporary folder:
#   cmake -DVELTO_SOURCE_DIR=<source> -P Temporaernamen.cmake
# CTest runs test programs at once (ctest -j), and other checkouts' test runs share the
# temporary folder: a fixed name there is written by one while another reads it. A name built
# on the temporary folder (QDir::temp().filePath(...), QDir::tempPath() + ...) carries the
# XXXXXX of QTemporaryFile or QTemporaryDir, which make it the program's own. Such a line
# without it is named here.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()
file(GLOB_RECURSE quellen RELATIVE "${VELTO_SOURCE_DIR}"
     "${VELTO_SOURCE_DIR}/tests/*.h" "${VELTO_SOURCE_DIR}/tests/*.cpp"
     "${VELTO_SOURCE_DIR}/bench/*.h" "${VELTO_SOURCE_DIR}/bench/*.cpp"
     "${VELTO_SOURCE_DIR}/fuzz/*.h" "${VELTO_SOURCE_DIR}/fuzz/*.cpp")
set(fehler "")
set(n 0)
foreach(q IN LISTS quellen)
  file(STRINGS "${VELTO_SOURCE_DIR}/${q}" zeilen REGEX "QDir::temp\\(\\)\\.filePath\\(|QDir::tempPath\\(\\)[ \t]*\\+")
  foreach(z IN LISTS zeilen)
    math(EXPR n "${n} + 1")
    if(NOT z MATCHES "XXXXXX")
      string(STRIP "${z}" z)
      string(APPEND fehler "\n  ${q}: ${z}")
    endif()
  endforeach()
endforeach()
if(fehler)
  message(FATAL_ERROR "fixed names in the temporary folder (make them the program's own, with QTemporaryFile or QTemporaryDir):${fehler}")
endif()
message(STATUS "${n} names built on the temporary folder in tests and benchmarks, each the program's own")
