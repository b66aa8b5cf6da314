# The include check of velto_library, tried on the small project kopfprobe/:
#   cmake -DVELTO_SOURCE_DIR=<source> -DARBEIT=<scratch folder> -DFALL=<case> [-DGENERATOR=Ninja] -P Kopfprobe.cmake
# The project is copied into ARBEIT, a case plants its include in the copy, and the copy is
# built. Cases:
#   richtig    as it stands (oben reaches unten through mitte), then with a header added to
#              unten/ after the first build and included from oben: both builds pass
#   aufwaerts  unten includes a header of oben, a library above it: the build fails on it
#   ui         unten, display-free, includes a header of its unten/ui: the build fails on it
#   widgets    unten, display-free, includes <QtWidgets/QMessageBox>, which Qt's include root
#              that Qt6::Core brings would find: the build fails on it; unten/ui may
#   kopf       a header new in unten/, display-free, includes <QtWidgets/QMessageBox> and is
#              included from unten/ui only (no source of unten compiles it): the build fails
#              on it all the same, as every header is compiled on its own in its library
#   ergebnis   unten calls each folder helper of platform/journal/NeueDatei.h and goes on
#              without looking whether the folder was made: the build fails on each call, as
#              the product code takes an ignored result for an error
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT OR NOT FALL)
  message(FATAL_ERROR "VELTO_SOURCE_DIR, ARBEIT and FALL are required")
endif()
set(gen_args "")
if(GENERATOR)
  set(gen_args -G "${GENERATOR}")
endif()
set(quelle ${ARBEIT}/quelle)
file(REMOVE_RECURSE "${ARBEIT}")
file(COPY "${CMAKE_CURRENT_LIST_DIR}/kopfprobe/" DESTINATION "${quelle}")

# Configures the copy once; every later build runs only the build step, as a developer's does.
function(bauen ergebnis ausgabe)
  if(NOT EXISTS "${ARBEIT}/bau/CMakeCache.txt")
    execute_process(
      COMMAND ${CMAKE_COMMAND} -S "${quelle}" -B "${ARBEIT}/bau" ${gen_args} -DVELTO_SOURCE_DIR=${VELTO_SOURCE_DIR}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "configure failed:\n${out}\n${err}")
    endif()
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${ARBEIT}/bau"
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(${ergebnis} ${rc} PARENT_SCOPE)
  set(${ausgabe} "${out}\n${err}" PARENT_SCOPE)
endfunction()

# An include of `kopf` planted at the top of `datei` (relative to the copy).
function(pflanzen datei kopf)
  file(READ "${quelle}/${datei}" text)
  file(WRITE "${quelle}/${datei}" "#include \"${kopf}\"\n${text}")
endfunction()

# The build must fail, and for the reason the output names (`muster`), not for any other:
# `was` says what was planted.
function(scheitern was muster)
  bauen(rc out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the build passed with ${was}:\n${out}")
  endif()
  if(NOT out MATCHES "${muster}")
    message(FATAL_ERROR "the build failed, but not on ${was}:\n${out}")
  endif()
  message(STATUS "refused as it should be: ${was}")
endfunction()

# The planted header must be out of reach.
function(scheitern_an kopf)
  string(REPLACE "." "\\." muster "${kopf}")
  scheitern("the include of ${kopf}" "${muster}'?: No such file|'${muster}' file not found")
endfunction()

# The widgets include planted `wo` must be answered by the error header.
function(scheitern_an_widgets wo)
  scheitern("the include of QtWidgets/QMessageBox ${wo}" "QtWidgets/QMessageBox is a widgets header")
endfunction()

if(FALL STREQUAL "richtig")
  bauen(rc out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the build of the probe as it stands failed:\n${out}")
  endif()
  # A header new in unten/ is found by the next build without a CMake edit: the build step
  # runs the configure step's glob again.
  file(WRITE "${quelle}/unten/Neu.h" "#pragma once\ninline int neu() { return 3; }\n")
  pflanzen(oben/Oben.cpp unten/Neu.h)
  bauen(rc out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "a header added to unten/ was not found from oben/:\n${out}")
  endif()
  message(STATUS "builds: own headers, those of linked libraries and a new one")
elseif(FALL STREQUAL "aufwaerts")
  pflanzen(unten/Unten.cpp oben/Oben.h)
  scheitern_an(oben/Oben.h)
elseif(FALL STREQUAL "ui")
  pflanzen(unten/Unten.cpp unten/ui/Fenster.h)
  scheitern_an(unten/ui/Fenster.h)
elseif(FALL STREQUAL "widgets")
  pflanzen(unten/ui/Fenster.cpp QtWidgets/QMessageBox)
  bauen(rc out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "unten/ui could not include QtWidgets/QMessageBox:\n${out}")
  endif()
  pflanzen(unten/Unten.cpp QtWidgets/QMessageBox)
  scheitern_an_widgets("in unten")
elseif(FALL STREQUAL "kopf")
  file(WRITE "${quelle}/unten/NurFuerUi.h" "#pragma once\n#include <QtWidgets/QMessageBox>\ninline int nurFuerUi() { return 1; }\n")
  pflanzen(unten/ui/Fenster.cpp unten/NurFuerUi.h)
  scheitern_an_widgets("in the display-free header unten/NurFuerUi.h, included from unten/ui only")
elseif(FALL STREQUAL "ergebnis")
  file(APPEND "${quelle}/unten/Unten.cpp"
    "#include \"${VELTO_SOURCE_DIR}/platform/journal/Datenordner.h\"\n"
    "#include \"${VELTO_SOURCE_DIR}/platform/journal/NeueDatei.h\"\n"
    "void ordnerMachen(int fd)\n{\n"
    "    velto::NeuerOrdnerIn(fd, \"a\");\n"
    "    velto::OrdnerOeffnenOderAnlegen(QStringLiteral(\"b\"));\n}\n")
  bauen(rc out)
  if(rc EQUAL 0)
    message(FATAL_ERROR "the build passed with the folder helpers' results passed over:\n${out}")
  endif()
  foreach(helfer NeuerOrdnerIn OrdnerOeffnenOderAnlegen)
    if(NOT out MATCHES "error: ignoring return value of [^\n]*velto::${helfer}\\(")
      message(FATAL_ERROR "the build failed, but not on the passed-over result of ${helfer}:\n${out}")
    endif()
  endforeach()
  message(STATUS "refused as it should be: each folder helper's result passed over")
else()
  message(FATAL_ERROR "unknown case ${FALL}")
endif()
