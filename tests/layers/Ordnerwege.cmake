# Every folder the product code makes is made by platform/journal/NeueDatei.cpp, which gives it
# the rights of the folder it is made in, so that a folder one account makes in a shared data
# folder stays usable by the others whatever that account's umask:
#   cmake -DVELTO_SOURCE_DIR=<source> -P Ordnerwege.cmake
# A folder made another way (mkdir, mkdirat, mkpath, mkdtemp, a QTemporaryDir given a place) is
# named here. A QTemporaryDir made without a place lies in the system's temporary folder, the
# account's own, where no other account looks. Tests, benchmarks, fuzz targets, the build-time
# generators (tools/) and the build folders are not product code that meets a data folder.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_produktquellen(quellen "^tools/|^platform/journal/NeueDatei[.]cpp$")
set(fehler "")
set(n 0)
foreach(q IN LISTS quellen)
  math(EXPR n "${n} + 1")
  file(STRINGS "${VELTO_SOURCE_DIR}/${q}" zeilen REGEX "mkdir|mkpath|mkdtemp|QTemporaryDir")
  foreach(z IN LISTS zeilen)
    if(z MATCHES "^[ \t]*//" OR z MATCHES "^[ \t]*#[ \t]*include[ \t]*<QTemporaryDir>"
       OR z MATCHES "^[ \t]*QTemporaryDir[ \t]+[A-Za-z_][A-Za-z_0-9]*;")
      continue()
    endif()
    string(STRIP "${z}" z)
    string(APPEND fehler "\n  ${q}: ${z}")
  endforeach()
endforeach()
if(fehler)
  message(FATAL_ERROR "folders made around OrdnerAnlegen/NeuerOrdnerIn/EigenenOrdnerAnlegen "
                      "(platform/journal/NeueDatei.h), with the umask's rights alone:${fehler}")
endif()
message(STATUS "${n} files of the product code, every folder made through NeueDatei.h")
