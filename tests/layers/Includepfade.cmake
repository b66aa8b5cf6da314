# Every quoted include of the product code names its header from the source root:
#   cmake -DVELTO_SOURCE_DIR=<source> -P Includepfade.cmake
# The include folders of velto_library limit what "records/Saetze.h" reaches, but the compiler
# looks for a quoted include beside the including file first, so "ui/Fenster.h" or
# "../editor/X.h" would slip past them. Such an include is named here. Tests, benchmarks, fuzz
# targets and the build folders are not product code.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_produktquellen(quellen "")
set(fehler "")
set(n 0)
foreach(q IN LISTS quellen)
  file(STRINGS "${VELTO_SOURCE_DIR}/${q}" zeilen REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(z IN LISTS zeilen)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" kopf "${z}")
    math(EXPR n "${n} + 1")
    if(kopf MATCHES "(^|/)\\.\\./" OR NOT EXISTS "${VELTO_SOURCE_DIR}/${kopf}")
      string(APPEND fehler "\n  ${q}: \"${kopf}\"")
    endif()
  endforeach()
endforeach()
if(fehler)
  message(FATAL_ERROR "includes not written from the source root (write \"records/Saetze.h\", not \"Saetze.h\"):${fehler}")
endif()
message(STATUS "${n} includes of the product code, all from the source root")
