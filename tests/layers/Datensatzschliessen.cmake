# The data set is closed in one place, DatensatzSchliessen (records/DateiOeffnen.h): it closes
# every file, forgets the kept-open files' numbers and marks the data set as no longer open,
# which the main menu asks after every window to end a program left without its data set:
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Datensatzschliessen.cmake
# A call of the file table's alleSchliessen anywhere else in the product code closes the files
# while the program still takes the data set for open, and so does a close of a file the data set
# keeps open by its kept number (g.DateiNrALDATZ, ...) one by one; each is named, statement by
# statement, however it is written. (A file table made anew is named by what the objects ask the
# linker for, Aufrufsymbole.cmake.) The allow-list names the home's own statement and the file
# closed to be opened again at once.
# PROBE: a tree of planted files, checked without the allow-list against the lines it marks
# "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()

# file#piece of the statement (no semicolon)#why
set(erlaubt
  "records/DateiOeffnen.cpp#g.Dateien.alleSchliessen()#DatensatzSchliessen itself"
  "shell/Passwort.cpp#g.Dateien.schliessen(g.DateiNrALDATZ)#the school's record file closed after its password was written and opened again at once, the data set closed whole where that fails"
)
if(PROBE)
  set(erlaubt "")
endif()

set(muster "(^|[^A-Za-z0-9_])alleSchliessen *\\(")
set(muster_einzeln "(^|[^A-Za-z0-9_])schliessen *\\([^;)]*DateiNr[A-Za-z]+ *\\)")
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME schliessen AUSSER "^(tools|records/testing)/|^records/Dateien[.](h|cpp)$"
  GROB "alleSchliessen|DateiNr" IMMER ${muster} ${muster_einzeln}
  KOPF "the data set closed around DatensatzSchliessen (records/DateiOeffnen.h)"
  ERFOLG "<quellen> product sources: the data set closed by DatensatzSchliessen only")
