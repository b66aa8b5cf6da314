# The file layer (platform/journal) stands in layers of its own, lowest first:
#   1 names: file names, the program's own names and token, accounts, the system's failures in words
#   2 folders and places: a folder held or opened, a place in it, links, the folders an
#     operation keeps (told of the names it changes by what the layer above registers)
#   3 a folder's names as an operation reads them, emptying
#   4 reading and new files
#   5 the lock of a change
#   6 the journal and the swap
#   7 outputs
# A file (its .h and .cpp alike) includes headers of its own layer and the layers below only, and
# its object asks the linker for nothing that only a layer above defines:
#   cmake -DVELTO_SOURCE_DIR=<source> [-DNM=<nm> -DOBJEKTE=<file>] -P Dateischicht.cmake
# Every file of the folder, in subfolders too, must stand in the table by its path below
# platform/journal (a new one is placed when it is added), and every file of the table must be
# there. An include is read however it is spelled: by its path from the root or beside the
# including file, and an include through a macro (whose file no reading of the source can tell) is
# named. OBJEKTE names the layer's objects as built, one a line (the library's object files): what
# each asks the linker for (nm) is named where only an object of a higher layer defines it, so a
# call upward is found however its source reaches it (a function or a class declared again in the
# lower file, a variable declared extern). With -DPROBE=ON the tree is a probe: each line marked
# "// benannt" must be named, and nothing else (an include at its line, a file in no layer at a
# first line so marked, a call upward at the first line of the object's source that spells the
# name called).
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
  "Dateizugriff|6" "JournalText|6" "Journal|6" "Wiederherstellung|6" "Austausch|6"
  "Ausgabe|7")

get_filename_component(VELTO_SOURCE_DIR "${VELTO_SOURCE_DIR}" ABSOLUTE)
set(ordner "${VELTO_SOURCE_DIR}/platform/journal")
set(befunde "")
set(genannt "")
foreach(eintrag IN LISTS schichten)
  string(REPLACE "|" ";" teile "${eintrag}")
  list(GET teile 0 name)
  list(GET teile 1 schicht)
  set(schicht_${name} ${schicht})
  if(NOT PROBE AND NOT EXISTS "${ordner}/${name}.h")
    list(APPEND befunde "platform/journal/${name}.h: in the table, but not in the folder")
  endif()
endforeach()

# A finding `text` at `datei` (below platform/journal) and `zeile`.
macro(befund datei zeile text)
  list(APPEND befunde "platform/journal/${datei}:${zeile}: ${text}")
  list(APPEND genannt "platform/journal/${datei}:${zeile}")
endmacro()

file(GLOB_RECURSE dateien RELATIVE "${ordner}" "${ordner}/*.h" "${ordner}/*.cpp" "${ordner}/*.hpp" "${ordner}/*.cc"
     "${ordner}/*.cxx" "${ordner}/*.hh" "${ordner}/*.inc" "${ordner}/*.ipp")
list(SORT dateien)
foreach(datei IN LISTS dateien)
  string(REGEX REPLACE "[.][a-z]+$" "" name "${datei}")
  if(NOT DEFINED schicht_${name})
    befund("${datei}" 1 "stands in no layer of the table")
    continue()
  endif()
  get_filename_component(hier "${datei}" DIRECTORY)
  # The file's lines, a line continued by a backslash joined to the next (its number the first's).
  file(STRINGS "${ordner}/${datei}" roh)
  set(nr 0)
  set(fortsetzung "")
  foreach(zeile IN LISTS roh)
    math(EXPR nr "${nr} + 1")
    set(zeile_nr ${nr})
    if(NOT fortsetzung STREQUAL "")
      set(zeile "${fortsetzung}${zeile}")
      set(zeile_nr ${fortsetzung_nr})
    endif()
    if(zeile MATCHES "\\\\$")
      string(REGEX REPLACE "\\\\$" "" fortsetzung "${zeile}")
      set(fortsetzung_nr ${zeile_nr})
      continue()
    endif()
    set(fortsetzung "")
    if(NOT zeile MATCHES "^[ \t]*#[ \t]*(include|include_next|import)([^A-Za-z0-9_].*)?$")
      continue()
    endif()
    string(REGEX REPLACE "^[ \t]*#[ \t]*(include_next|include|import)[ \t]*" "" was "${zeile}")
    string(REGEX REPLACE "[ \t]*//.*$" "" was "${was}")
    if(NOT was MATCHES "^[\"<]")
      befund("${datei}" ${zeile_nr} "includes through a macro (${was}), which hides the layer of what it includes")
      continue()
    endif()
    # The file it names: by its path from the root, or (quoted) beside the including file.
    set(ziel "")
    if(was MATCHES "^[\"<]platform/journal/([^\">]+)[\">]")
      set(ziel "${CMAKE_MATCH_1}")
    elseif(was MATCHES "^\"([^\"]+)\"")
      set(nah "${CMAKE_MATCH_1}")
      if(hier STREQUAL "")
        set(voll "${ordner}/${nah}")
      else()
        set(voll "${ordner}/${hier}/${nah}")
      endif()
      get_filename_component(voll "${voll}" ABSOLUTE)
      if(EXISTS "${voll}" AND voll MATCHES "^${ordner}/(.+)$")
        set(ziel "${CMAKE_MATCH_1}")
      endif()
    endif()
    if(ziel STREQUAL "")
      continue()
    endif()
    string(REGEX REPLACE "[.][a-z]+$" "" ziel "${ziel}")
    if(NOT DEFINED schicht_${ziel})
      befund("${datei}" ${zeile_nr} "includes ${ziel}, which stands in no layer of the table")
    elseif(schicht_${ziel} GREATER schicht_${name})
      befund("${datei}" ${zeile_nr} "(layer ${schicht_${name}}) includes ${ziel} of layer ${schicht_${ziel}} above it")
    endif()
  endforeach()
endforeach()

# What each object asks the linker for, against where it is defined: "<object>:<value> <kind>
# <symbol>" a line (nm -A, demangled). Symbols are kept by their checksum (a demangled name holds
# characters no CMake name may).
set(objekte_gelesen 0)
if(OBJEKTE)
  if(NOT NM)
    message(FATAL_ERROR "NM is required with OBJEKTE")
  endif()
  file(STRINGS "${OBJEKTE}" objekte)
  execute_process(COMMAND "${NM}" -A -C ${objekte} OUTPUT_VARIABLE nm_text RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "nm failed (${r})")
  endif()
  # Each object's source below platform/journal, by the object's path (".../<target>.dir/<source
  # from the target's folder>.o"); an object of no source of the table (the moc's) is not read.
  set(objekte_gelesen 0)
  foreach(o IN LISTS objekte)
    if(NOT o MATCHES "[.]dir/(.+)[.]o$")
      message(FATAL_ERROR "${o}: not an object of a library's sources")
    endif()
    set(q "${CMAKE_MATCH_1}")
    string(REGEX REPLACE "^([.]/)+" "" q "${q}")
    if(q MATCHES "(^|/)platform/journal/(.+)$")
      set(q "${CMAKE_MATCH_2}")
    endif()
    string(MD5 h "${o}")
    set(quelle_${h} "${q}")
    string(REGEX REPLACE "[.][a-z]+$" "" n "${q}")
    if(DEFINED schicht_${n})
      math(EXPR objekte_gelesen "${objekte_gelesen} + 1")
    endif()
  endforeach()
  if(objekte_gelesen EQUAL 0)
    message(FATAL_ERROR "none of the objects in ${OBJEKTE} is of a source of the table")
  endif()
  # One list element a line: brackets and semicolons of a name kept apart from CMake's lists.
  string(REPLACE ";" "<sk>" nm_text "${nm_text}")
  string(REPLACE "[" "<:" nm_text "${nm_text}")
  string(REPLACE "]" ":>" nm_text "${nm_text}")
  string(REPLACE "\n" ";" nm_zeilen "${nm_text}")
  set(gebraucht "")
  # Where each symbol is defined: the lowest layer of an object that defines it.
  foreach(z IN LISTS nm_zeilen)
    if(NOT z MATCHES "^(.+[.]o):([0-9a-f]*) +([A-Za-z]) (.+)$")
      continue()
    endif()
    set(o "${CMAKE_MATCH_1}")
    set(art "${CMAKE_MATCH_3}")
    set(s "${CMAKE_MATCH_4}")
    string(MD5 ho "${o}")
    if(art STREQUAL "U")
      list(APPEND gebraucht "${ho}|${s}")
      continue()
    endif()
    string(REGEX REPLACE "[.][a-z]+$" "" n "${quelle_${ho}}")
    if(art MATCHES "^[A-TV-Zu]$" AND DEFINED schicht_${n})
      string(MD5 hs "${s}")
      if(NOT DEFINED def_${hs} OR schicht_${n} LESS def_${hs})
        set(def_${hs} ${schicht_${n}})
        set(von_${hs} "${quelle_${ho}}")
      endif()
    endif()
  endforeach()
  foreach(e IN LISTS gebraucht)
    string(SUBSTRING "${e}" 0 32 ho)
    string(SUBSTRING "${e}" 33 -1 s)
    string(MD5 hs "${s}")
    if(NOT DEFINED def_${hs})
      continue()
    endif()
    set(quelle "${quelle_${ho}}")
    string(REGEX REPLACE "[.][a-z]+$" "" n "${quelle}")
    if(NOT DEFINED schicht_${n} OR NOT def_${hs} GREATER schicht_${n})
      continue()
    endif()
    string(REPLACE "<sk>" ";" s "${s}")
    string(REPLACE "<:" "[" s "${s}")
    string(REPLACE ":>" "]" s "${s}")
    # Named at the first line of the source that spells the name called (its last name before
    # its arguments), else at its first line.
    string(REGEX REPLACE "\\(.*$" "" kurz "${s}")
    string(REGEX REPLACE "^(typeinfo|vtable|VTT) for " "" kurz "${kurz}")
    string(REGEX REPLACE "^.*(::| )" "" kurz "${kurz}")
    set(an 1)
    if(kurz MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
      file(STRINGS "${ordner}/${quelle}" alle)
      set(i 0)
      foreach(zeile IN LISTS alle)
        math(EXPR i "${i} + 1")
        if(zeile MATCHES "(^|[^A-Za-z0-9_])${kurz}([^A-Za-z0-9_]|$)")
          set(an ${i})
          break()
        endif()
      endforeach()
    endif()
    befund("${quelle}" ${an} "(layer ${schicht_${n}}) calls ${s}, defined in ${von_${hs}} of layer ${def_${hs}} above it")
  endforeach()
endif()

list(REMOVE_DUPLICATES genannt)
if(PROBE)
  set(quellen "")
  foreach(d IN LISTS dateien)
    list(APPEND quellen "platform/journal/${d}")
  endforeach()
  string(REPLACE ";" "\n  " text "${befunde}")
  message(STATUS "named:\n  ${text}")
  include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
  velto_probe_vergleichen("${genannt}" "${quellen}")
  return()
endif()

if(befunde)
  string(REPLACE ";" "\n  " text "${befunde}")
  message(FATAL_ERROR "the file layer includes or calls against its layers:\n  ${text}")
endif()
list(LENGTH dateien n)
message(STATUS "platform/journal: ${n} files, every include at or below its layer; ${objekte_gelesen} objects, every call at or below its layer")
