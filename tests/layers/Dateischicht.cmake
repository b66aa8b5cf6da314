# The file layer (platform/journal) stands in layers of its own, lowest first:
#   1 names: file names, the program's own names and token, accounts, the system's failures in words
#   2 folders and places: a folder held or opened, a place in it, links, the folders an
#     operation keeps (told of the names it changes by what the layer above registers)
#   3 a folder's names as an operation reads them, emptying
#   4 reading and new files
#   5 the lock of a change
#   6 the journal and the swap
#   7 outputs
# A file (its .h and .cpp alike) includes headers of its own layer and the layers below only:
#   cmake -DVELTO_SOURCE_DIR=<source> -P Dateischicht.cmake
# Every file of the folder must stand in the table (a new one is placed when it is added), and
# every file of the table must be there. With -DPROBE=ON the tree is a probe: each include
# marked "// benannt" must be named, and nothing else.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()

set(schichten
  "Namen|1" "Fehlertexte|1"
  "Datenordner|2" "Programmordner|2" "Verknuepfung|2"
  "OrdnerNamen|3" "OrdnerLeeren|3" "Kontoordner|3"
  "DateiLesen|4" "NeueDatei|4"
  "Sperre|5"
  "Journal|6" "Austausch|6"
  "Ausgabe|7")

get_filename_component(VELTO_SOURCE_DIR "${VELTO_SOURCE_DIR}" ABSOLUTE)
set(ordner "${VELTO_SOURCE_DIR}/platform/journal")
set(befunde "")
set(bekannt "")
foreach(eintrag IN LISTS schichten)
  string(REPLACE "|" ";" teile "${eintrag}")
  list(GET teile 0 name)
  list(GET teile 1 schicht)
  set(schicht_${name} ${schicht})
  list(APPEND bekannt ${name})
  if(NOT PROBE AND NOT EXISTS "${ordner}/${name}.h")
    list(APPEND befunde "platform/journal/${name}.h: in the table, but not in the folder")
  endif()
endforeach()

file(GLOB dateien RELATIVE "${ordner}" "${ordner}/*.h" "${ordner}/*.cpp")
list(SORT dateien)
set(geplant 0)
set(benannt 0)
foreach(datei IN LISTS dateien)
  string(REGEX REPLACE "[.](h|cpp)$" "" name "${datei}")
  if(NOT DEFINED schicht_${name})
    list(APPEND befunde "platform/journal/${datei}: stands in no layer of the table")
    continue()
  endif()
  file(STRINGS "${ordner}/${datei}" zeilen REGEX "^[ \t]*#[ \t]*include")
  foreach(zeile IN LISTS zeilen)
    if(zeile MATCHES "benannt")
      math(EXPR geplant "${geplant} + 1")
    endif()
    if(NOT zeile MATCHES "[\"<]platform/journal/([A-Za-z0-9_]+)[.]h[\">]")
      continue()
    endif()
    set(ziel ${CMAKE_MATCH_1})
    if(NOT DEFINED schicht_${ziel})
      list(APPEND befunde "platform/journal/${datei}: includes ${ziel}.h, which stands in no layer of the table")
    elseif(schicht_${ziel} GREATER schicht_${name})
      list(APPEND befunde
        "platform/journal/${datei} (layer ${schicht_${name}}) includes ${ziel}.h of layer ${schicht_${ziel}} above it")
      if(zeile MATCHES "benannt")
        math(EXPR benannt "${benannt} + 1")
      elseif(PROBE)
        list(APPEND fremd "${datei}: ${zeile}")
      endif()
    endif()
  endforeach()
endforeach()

if(PROBE)
  list(LENGTH befunde n)
  if(geplant GREATER 0 AND benannt EQUAL geplant AND n EQUAL geplant AND NOT fremd)
    message("probe: all ${geplant} plants named, nothing else")
  else()
    string(REPLACE ";" "\n  " text "${befunde}")
    message(FATAL_ERROR "probe: ${benannt} of ${geplant} plants named; found:\n  ${text}")
  endif()
  return()
endif()

if(befunde)
  string(REPLACE ";" "\n  " text "${befunde}")
  message(FATAL_ERROR "the file layer includes against its layers:\n  ${text}")
endif()
list(LENGTH dateien n)
message("platform/journal: ${n} files, every include at or below its layer")
