# Which entry of a pointer index a look-up by key takes is decided in one place, the index's own
# search (ZeigerFinden in records/dienste/Zeiger.cpp, which ZeigerSuchen is too): its order and
# its match rule, so that a check that asks who uses a record finds what the windows find:
#   cmake -DVELTO_SOURCE_DIR=<source> -P Zeigersuche.cmake
# Named here: a sort key (SKey..., BemSchluessel, BemSlSchluessel, ZeigerSchluessel) compared
# by a prefix of its own (.startsWith, .left) instead of ZeigerSchluesselPasst, and sort keys
# collected into a list (<<) to be searched or sorted apart from the index. Tests, benchmarks,
# fuzz targets, the generators (tools/), the test data builders (records/testing/) and the build
# folders are not product code.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_produktquellen(quellen "^(tools|records/testing)/|^records/dienste/Zeiger[.]cpp$")
set(schluessel "(SKey[A-Za-z]+|BemSlSchluessel|BemSchluessel|ZeigerSchluessel)")
set(fehler "")
set(n 0)
foreach(q IN LISTS quellen)
  math(EXPR n "${n} + 1")
  file(STRINGS "${VELTO_SOURCE_DIR}/${q}" zeilen REGEX "Schluessel|SKey")
  foreach(z IN LISTS zeilen)
    if(z MATCHES "^[ \t]*//")
      continue()
    endif()
    if(z MATCHES "${schluessel}\\([^;]*\\)\\.(startsWith|left)\\(" OR z MATCHES "<<[ \t]*${schluessel}\\(")
      string(STRIP "${z}" z)
      string(APPEND fehler "\n  ${q}: ${z}")
    endif()
  endforeach()
endforeach()
if(fehler)
  message(FATAL_ERROR "index look-ups decided around ZeigerFinden/ZeigerSchluesselPasst "
                      "(records/dienste/Zeiger.h):${fehler}")
endif()
message(STATUS "${n} files of the product code, every look-up by key through the index's search")
