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
set(grob "mkdir|mkpath|mkdtemp|create_director|QTemporaryDir")
set(muster
  "(^|[^A-Za-z0-9_])(mkdir|mkdirat|_mkdir|mkpath|mkdtemp|create_directory|create_directories)([^A-Za-z0-9_]|$)"
  "(^|[^A-Za-z0-9_])(SYS_mkdir|SYS_mkdirat)([^A-Za-z0-9_]|$)")
set(m_temporaer "(^|[^A-Za-z0-9_:])QTemporaryDir( +[A-Za-z_][A-Za-z0-9_]*)? *[({]")
# A temporary folder given a place (any argument).
function(ordner_gegeben ergebnis art text stelle)
  velto_argumente(a "${text}" ${stelle})
  list(LENGTH a n)
  if(n GREATER 0)
    set(${ergebnis} TRUE PARENT_SCOPE)
  else()
    set(${ergebnis} FALSE PARENT_SCOPE)
  endif()
endfunction()
set(erlaubt
  "platform/journal/Kontoordner.cpp#::mkdirat(oben, name.constData(), 0700)#the account's own state folder and the folders above it in its home (platform/journal/Kontoordner.h), made for this account alone (0700) as the system's state folders are, never in a data folder"
)
if(PROBE)
  set(erlaubt "")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME ordner AUSSER "^tools/|^platform/journal/NeueDatei[.]cpp$" GROB "${grob}"
  OPTIONEN --texte-kuerzen IMMER ${muster} ARTEN temporaer URTEIL ordner_gegeben
  KOPF "folders made around OrdnerAnlegen/NeuerOrdnerIn (platform/journal/NeueDatei.h), with the umask's rights alone"
  ERFOLG "<quellen> files of the product code, every folder made through NeueDatei.h")
