# No circle of calls in the product, between its files or its folders, read from its objects as
# built (what each asks the linker for and which other defines it, see aufrufkreise.cpp):
#   cmake -DNM=<nm> -DKREISE=<aufrufkreise> -DOBJEKTE=<file> -DBAU=<build folder> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Aufrufkreise.cmake
# OBJEKTE names the objects one a line. Each circle is named with its members and one call of each
# step, as is a circle below that no longer stands. PROBE: the objects are a probe whose circles
# are planted; the probe's own list stands for the one below.
cmake_minimum_required(VERSION 3.24)
if(NOT NM OR NOT KREISE OR NOT OBJEKTE OR NOT BAU OR NOT ARBEIT)
  message(FATAL_ERROR "NM, KREISE, OBJEKTE, BAU and ARBEIT are required")
endif()

# The circles of files that still stand, their files sorted and separated by one blank. A circle
# is taken apart by moving what its files share into a lower file of their own, and by handing
# a call upward in as a parameter; its line goes with it.
set(stehend
)
if(PROBE)
  # A circle the probe keeps, and one it does not have.
  set(stehend
    "drei/Geduldet.cpp drei/Geduldet2.cpp"
    "drei/Fort.cpp drei/Fort2.cpp")
endif()

file(MAKE_DIRECTORY "${ARBEIT}")
string(REPLACE ";" "\n" _zeilen "${stehend}")
file(WRITE "${ARBEIT}/stehend.txt" "${_zeilen}\n")
file(STRINGS "${OBJEKTE}" objekte)
list(FILTER objekte EXCLUDE REGEX "_autogen/|/qrc_[^/]*$")
execute_process(COMMAND "${NM}" -A -C ${objekte} OUTPUT_FILE "${ARBEIT}/symbole.txt" RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "nm failed (${r})")
endif()
execute_process(COMMAND "${KREISE}" "${BAU}" "${ARBEIT}/symbole.txt" "${ARBEIT}/stehend.txt"
  OUTPUT_VARIABLE aus RESULT_VARIABLE r)
message("${aus}")
if(NOT r EQUAL 0)
  message(FATAL_ERROR "circles of calls named above")
endif()
