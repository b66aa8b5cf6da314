# The function-length check tried on a small tree: a member function of a class in a namespace
# one line over the bound is found and named (with comments, strings and braced member
# initialisers that must not confuse the brace matching); at the bound it passes, and the same
# function under tests/ is not looked at.
#   cmake -DPRUEFER=<funktionslaenge> -DARBEIT=<folder> -P Funktionslaenge.cmake
file(REMOVE_RECURSE ${ARBEIT})

# A source whose function body has `zeilen` lines from brace to brace.
function(probe datei zeilen)
  set(text "namespace probe {\nclass Probe {\npublic:\n    Probe() : m_a{1}, m_b(\"{\") { }\n    int lang(int x)\n    {\n")
  math(EXPR innen "${zeilen} - 2")
  foreach(i RANGE 1 ${innen})
    string(APPEND text "        x += ${i}; // }\n")
  endforeach()
  string(APPEND text "    }\n    int m_a;\n    const char* m_b;\n};\n} // namespace probe\n")
  file(WRITE ${datei} "${text}")
endfunction()

function(pruefe erwartet muster)
  execute_process(COMMAND ${PRUEFER} ${ARBEIT} 150 RESULT_VARIABLE rc OUTPUT_VARIABLE aus)
  if(NOT rc EQUAL erwartet OR NOT aus MATCHES "${muster}")
    message(FATAL_ERROR "expected exit ${erwartet} and \"${muster}\", got exit ${rc}:\n${aus}")
  endif()
endfunction()

probe(${ARBEIT}/lib/Probe.h 151)
pruefe(1 "151 lib/Probe.h:6 int lang\\(int x\\)")
probe(${ARBEIT}/lib/Probe.h 150)
probe(${ARBEIT}/tests/Probe.h 400)
pruefe(0 "0 longer than 150 lines")
