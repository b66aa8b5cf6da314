# Every folder the product code makes is made by platform/journal/NeueDatei.cpp, which gives it
# the rights of the folder it is made in, so that a folder one account makes in a shared data
# folder stays usable by the others whatever that account's umask:
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Ordnerwege.cmake
# What is called is looked at, statement by statement, however it is written: a folder made
# another way (mkdir, mkdirat and their system calls, QDir's mkdir and mkpath, mkdtemp,
# std::filesystem::create_directory and create_directories, a QTemporaryDir given a place) is
# named here. A QTemporaryDir made without a place lies in the system's temporary folder, the
# account's own, where no other account looks. Tests, benchmarks, fuzz targets, the build-time
# generators (tools/) and the build folders are not product code that meets a data folder.
# PROBE: a tree of planted files, checked against the lines it marks "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_produktquellen(quellen "^tools/|^platform/journal/NeueDatei[.]cpp$")
file(MAKE_DIRECTORY "${ARBEIT}")
velto_anweisungen("${ARBEIT}/ordner.txt" "${quellen}" --texte-kuerzen)
set(grob "mkdir|mkpath|mkdtemp|create_director|QTemporaryDir")
set(muster
  "(^|[^A-Za-z0-9_])(mkdir|mkdirat|_mkdir|mkpath|mkdtemp|create_directory|create_directories)([^A-Za-z0-9_]|$)"
  "(^|[^A-Za-z0-9_])(SYS_mkdir|SYS_mkdirat)([^A-Za-z0-9_]|$)")
set(temporaer "(^|[^A-Za-z0-9_:])QTemporaryDir( +[A-Za-z_][A-Za-z0-9_]*)? *[({]")
file(STRINGS "${ARBEIT}/ordner.txt" zeilen REGEX "${grob}")
set(erlaubt "")
set(fehler "")
set(genannt "")
set(gebraucht "")
foreach(z IN LISTS zeilen)
  velto_anweisung_teilen(s "${z}")
  set(offen FALSE)
  foreach(m IN LISTS muster)
    if(s_text MATCHES "${m}")
      set(offen TRUE)
    endif()
  endforeach()
  # A temporary folder given a place (any argument).
  velto_aufrufstellen(stellen "${s_text}" "${temporaer}")
  foreach(st IN LISTS stellen)
    velto_argumente(a "${s_text}" ${st})
    list(LENGTH a n)
    if(n GREATER 0)
      set(offen TRUE)
    endif()
  endforeach()
  if(offen)
    velto_befund("${s_datei}" "${s_zeile}" "${s_text}")
  endif()
endforeach()
list(LENGTH quellen n)
velto_befund_melden("folders made around OrdnerAnlegen/NeuerOrdnerIn/EigenenOrdnerAnlegen (platform/journal/NeueDatei.h), with the umask's rights alone"
                    "${n} files of the product code, every folder made through NeueDatei.h")
