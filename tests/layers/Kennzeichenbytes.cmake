# The flag bytes 48 and 49 of the report data (dyslexia, reading weakness) hold the second and
# third character of the fourth compulsory-elective row's code as well; an import may leave a
# code whole there. They are written by the row's one home (records/Wahlpflichtzeilen.h:
# WpflKennzeichenSetzen for a flag, WpflViertesSchreiben and WpflZeilenSpeichern for a code),
# which never lets a flag take a code's character:
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Kennzeichenbytes.cmake
# Any other write of those bytes in the product code is named, statement by statement, however
# it is written: a setter given the flags' or the rows' part (Z_LEGASTHENIE, Z_LRS,
# Z_NOTEN_WPFL) or a ZTeil{...} that reaches 48 or 49, a report-data setter given any part but
# a named other one, the whole report data set (setText/setBytes of ZEUGNISDATEN), a record
# given its bytes whole (setRoh) from a copy whose flag bytes were changed, a pointer to one of
# those setters (called through it or std::invoke), and the report parts 4, 25 and 26
# changed in memory: assigned or changed by a member (by index or at()), taken by a reference
# or a pointer that may change them, swapped or exchanged, and all parts at once (a loop over
# them by reference, fill, swap). A part whose index the statement does not spell as a number
# (a variable, a loop's index, an enumerator, a constant, the last part) counts as one of those,
# and so does all the parts taken by a reference, a pointer or an iterator that may change them,
# and an algorithm that writes into them (std::fill, std::copy into them, ...). A byte of a copy
# of the bytes is reached by its place (47, 48, 267, 268) or by a name the same source gives
# such a place (a variable, a constant, an enumerator, a macro), as an index, a pointer or an
# iterator to it, and by a copy into the bytes (memcpy, memmove, memset, fill_n) whose place and
# length the statement spells and which covers a flag byte. The allow-list names each such
# statement that the home's writers feed, with why.
# PROBE: a tree of planted files, checked without the allow-list against the lines it marks
# "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()

# file#piece of the statement (no semicolon)#why
set(erlaubt
  "records/Wahlpflichtzeilen.cpp#s.setZeugnisdaten(flagge, wert)#WpflKennzeichenSetzen: a flag beside no character of a code"
  "records/Wahlpflichtzeilen.cpp#s.setZeugnisdaten(S::Z_NOTEN_WPFL, zeilen)#WpflKennzeichenSetzen: the code whole in the course field, its first character beside the flags"
  "records/dienste/LadeDaten.cpp#setze(S::Z_NOTEN_WPFL, t<:4:>)#the report parts joined back: the rows as the window's writer left them"
  "records/dienste/LadeDaten.cpp#setze(S::Z_LEGASTHENIE, t<:25:>)#the report parts joined back: the flag as it was read, which no window changes"
  "records/dienste/LadeDaten.cpp#setze(S::Z_LRS, t<:26:>)#the report parts joined back: the flag as it was read, which no window changes"
  "records/dienste/LadeDaten.cpp#setze(ZTeil{S::Z_BEM2LISTE.pos, 48#the second remark list and the languages given up, 168-215"
  "records/dienste/LadeDaten.cpp#s.setZeugnisdaten(ganz, ZeugnisdatenFuegen(#the join above, written whole"
  "entry/secondary/ZeugnJZeugnis.cpp#satz.setZeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL, t<:4:>)#the rows as WpflZeilenSpeichern writes them"
  "entry/secondary/ZeugnJZeugnis.cpp#m_g.ZeugnisTeile<:4:> = teil4#rows the window does not show keep their stored bytes"
  "reporttext/FaecherListe.cpp#g.ZeugnisTeile<:4:> = teil#the pre-fill: the fourth row by WpflViertesSchreiben"
  "render/ZeugnisMarken.cpp#k.teile<:4:> = #the card's branch order while it is filled, put back after, never stored"
  "transport/Schuelerstand.cpp#s.setBytes(S::ZEUGNISDATEN, zd)#the read-back's merge: the parts where the layout puts them, the rows with what their side's record holds on the flags' bytes, a flag from the other side afterwards by WpflKennzeichenSetzen"
  "masterdata/SchuelerDaten.cpp#s.setZeugnisdaten(kFsp<:k:>#the languages given up, 212-215"
  "masterdata/SchuelerDaten.cpp#s.setText(S::ZEUGNISDATEN, n)#a new pupil's report data: no code, no flag"
  "records/dienste/LadeDaten.cpp#g.ZeugnisTeile.fill(QString())#the load empties every table before a pupil is read: nothing is written from them"
  "entry/common/EingabeZeugnis.cpp#s.teile = m_g.ZeugnisTeile#the save takes the parts as they stand, the flags as they were read"
  "entry/common/ui/EingabeFenster.cpp#s.teile = m_g.ZeugnisTeile#the window's state, compared to tell whether the user changed anything"
  "entry/secondary/ZeugnJZeugnis.cpp#m_g.ZeugnisTeile = vorherTeile#a failed save puts back the parts as they were before it"
  "entry/secondary/ZeugnJZeugnis.cpp#m_g.ZeugnisTeile = t#the parts the window composed from a copy of the parts, the flags as they were read"
  "render/Kartenordner.cpp#g.ZeugnisTeile = teile#the current pupil's parts put back after the class's list was read"
  "render/Kartenpruefung.cpp#k.teile = g.ZeugnisTeile#the card's own copy of the parts, never stored"
  "render/ZeugnisDrucken.cpp#k.teile = g.ZeugnisTeile#the card's own copy of the parts, never stored"
  "entry/common/EingabeZeugnis.cpp#auto& t = m_g.ZeugnisTeile#the parts made ready before the window shows them: the key parts 8 and 9, and a blank flag (25, 26) made \"0\", not set, which is what a blank flag means"
  "entry/primary/PrimaerZeugnis.cpp#auto& t = m_g.ZeugnisTeile#the standard text made from the parts, which it only reads"
  "entry/settings/EinstellungsZeugnis.cpp#auto& t = m_g.ZeugnisTeile#the standard text made from the parts, which it only reads"
  "entry/verbal/VerbalBeschreibung.cpp#auto& t = m_g.ZeugnisTeile#the standard text made from the parts, which it only reads"
  "entry/secondary/ZeugnJZeugnis.cpp#auto& t = m_g.ZeugnisTeile#the secondary window's load (the key parts 9 and 11 emptied once their text was taken over) and its change of the subject table (the three rows it shows made anew, the fourth row's stored bytes 12-15 of part 4 kept), no flag written"
  "entry/common/ui/EingabeFenster.cpp#QString& element = m_g.ZeugnisTeile<:size_t(sb.teil):>#a key field writes the part its window's description names, a key's (6, 7, 8, 11 ...), never 4, 25 or 26"
  "entry/common/ui/EingabeFenster.cpp#m_g.ZeugnisTeile<:size_t(teil):> = #the report kind's and the subject table's boxes (parts 1 and 2) write their own part, and put it back when the change is refused"
  "entry/secondary/ui/ZeugnJFenster.cpp#m_g.ZeugnisTeile<:size_t(teil):> = an ?#the suitability boxes write their own parts, 17 to 23"
  "entry/secondary/ui/ZeugnJFenster.cpp#m_g.ZeugnisTeile<:size_t(e.teil):> = wert#a decision box writes its own part: the class goal (6), the kind of 32 (13), the sports exemption (7)"
  "entry/secondary/ui/ZeugnJFenster.cpp#m_g.ZeugnisTeile<:size_t(teil):> = bestaetigt#the absence boxes write their own parts, 15 and 16"
)
if(PROBE)
  set(erlaubt "")
endif()

set(teile "(Z_LEGASTHENIE|Z_LRS|Z_NOTEN_WPFL)")
set(bereich "([A-Za-z_][A-Za-z0-9_]* *:: *)*")
# A setter's call: its first argument decides.
set(m_setzer "(^|[^A-Za-z0-9_])set[A-Za-z0-9_]* *\\(")
function(kennzeichen_urteil ergebnis art text stelle)
  velto_argumente(args "${text}" ${stelle})
  set(ja FALSE)
  list(LENGTH args n)
  if(art STREQUAL "algorithmus")
    string(SUBSTRING "${text}" 0 ${stelle} vor)
    string(REGEX MATCH "[A-Za-z_]+ *$" name "${vor}")
    string(STRIP "${name}" name)
    set(ab 0)
    if(name MATCHES "^(copy|copy_n|copy_if|copy_backward|move|move_backward|transform)$")
      set(ab 2)
      if(vor MATCHES "ranges *:: *[A-Za-z_]+ *$")
        set(ab 1)
      endif()
    endif()
    set(i 0)
    foreach(a IN LISTS args)
      if(i GREATER_EQUAL ab AND a MATCHES "${liste}([^A-Za-z0-9_]|$)")
        set(ja TRUE)
      endif()
      math(EXPR i "${i} + 1")
    endforeach()
  elseif(art STREQUAL "bytekopie")
    string(SUBSTRING "${text}" 0 ${stelle} vor)
    set(laenge 2)
    if(vor MATCHES "fill_n *$")
      set(laenge 1)
    endif()
    if(n GREATER laenge)
      list(GET args 0 ziel)
      list(GET args ${laenge} l)
      set(ab "")
      if(ziel MATCHES "(data|begin) *\\( *\\) *\\+ *([0-9]+)$")
        set(ab "${CMAKE_MATCH_2}")
      elseif(ziel MATCHES "^& *[A-Za-z_][A-Za-z0-9_.>-]*<: *([0-9]+) *:>$")
        set(ab "${CMAKE_MATCH_1}")
      endif()
      if(NOT ab STREQUAL "")
        if(l MATCHES "^[0-9]+$")
          math(EXPR bis "${ab} + ${l}")
          foreach(b 47 48 267 268)
            if(ab LESS_EQUAL b AND bis GREATER b)
              set(ja TRUE)
            endif()
          endforeach()
        endif()
      endif()
      kennzeichen_namen_von(namen "${s_datei}")
      foreach(nm IN LISTS namen)
        if(ziel MATCHES "(data|begin) *\\( *\\) *\\+ *${nm}$|<: *${nm} *:>")
          set(ja TRUE)
        endif()
      endforeach()
    endif()
  elseif(art STREQUAL "bytename")
    kennzeichen_namen_von(namen "${s_datei}")
    foreach(nm IN LISTS namen)
      if(text MATCHES "<: *${nm} *:> *=[^=]|-?[.>] *(data|begin) *\\( *\\) *\\+ *${nm}([^A-Za-z0-9_]|$)|-?[.>] *(replace|insert|remove) *\\( *${nm} *,|& *[A-Za-z_][A-Za-z0-9_.>-]*<: *${nm} *:>")
        set(ja TRUE)
      endif()
    endforeach()
  elseif(art STREQUAL "tausch")
    # A part of them, or all the parts, among what is swapped or exchanged.
    foreach(a IN LISTS args)
      if(a MATCHES "(^|[^A-Za-z0-9_])(ZeugnisTeile|teile) *$")
        set(ja TRUE)
      endif()
      foreach(form IN LISTS teile_formen)
        if(a MATCHES "${${form}} *$")
          set(ja TRUE)
        endif()
      endforeach()
    endforeach()
  elseif(n GREATER 0)
    list(GET args 0 erstes)
    string(SUBSTRING "${text}" 0 ${stelle} vor)
    if(erstes MATCHES "^${bereich}${teile}$")
      set(ja TRUE)
    elseif(erstes MATCHES "^ZTeil *\\{ *([0-9]+) *, *([0-9]+) *\\}?$")
      math(EXPR ende "${CMAKE_MATCH_1} + ${CMAKE_MATCH_2} - 1")
      if(CMAKE_MATCH_1 LESS_EQUAL 49 AND ende GREATER_EQUAL 48)
        set(ja TRUE)
      endif()
    elseif(erstes MATCHES "^ZTeil *\\{")
      set(ja TRUE) # a range the check cannot work out
    elseif(vor MATCHES "setZeugnisdaten *$" AND NOT erstes MATCHES "^${bereich}Z_[A-Z0-9_]+$")
      set(ja TRUE) # a part held in a variable
    endif()
  endif()
  set(${ergebnis} ${ja} PARENT_SCOPE)
endfunction()

set(ganz "(setText|setBytes) *\\( *${bereich}ZEUGNISDATEN([^A-Za-z0-9_]|$)")
# The flags' bytes changed in a copy of the bytes (to be given back with setBytes or setRoh): at
# their places in the report data (47 and 48 from 0) or in the pupil's record (267 and 268), or
# at a place named by their parts.
set(roh "(<: *(47|48|267|268) *:>|<:[^;]*Z_(LEGASTHENIE|LRS)[^;]*:>) *=[^=]|(\\.|->) *(replace|insert|remove) *\\( *(47|48|267|268) *,")
# A pointer to a setter that writes the flags (through it, or std::invoke, a setter's name alone
# decides no more): the report data's and the whole record's, and the field setters' where the
# statement names the report data.
set(zeiger_setzer "& *${bereich}set(Zeugnisdaten|Roh) *([^A-Za-z0-9_ (]|$)")
set(zeiger_feld "(& *${bereich}set(Text|Bytes) *[^A-Za-z0-9_ (][^;]*ZEUGNISDATEN|ZEUGNISDATEN[^;]*& *${bereich}set(Text|Bytes) *([^A-Za-z0-9_ (]|$))")
# The statement splitter writes "[" and "]" as "<:" and ":>". "-?[.>]" is a member's "." or
# "->" (CMake's expressions hold nine groups at most, so each form of a part below is a rule of
# its own). A part by its index or at().
set(teil_zahl "[Tt]eile *(<: *(4|25|26) *:>|-?[.>] *at *\\( *(4|25|26) *\\))")
# A part of all the parts (ZeugnisTeile, or a list of them by their name, teile, not another
# thing's member of that name) whose index is not spelled as a number: a variable, a loop's
# index, an enumerator or a constant that may name 25 or 26, and the last.
set(liste "(ZeugnisTeile|[^A-Za-z0-9_.>]teile|^teile)")
set(teil_index "${liste} *<: *([^:]|:[^>])*[^0-9 :]([^:]|:[^>])* *:>")
set(teil_at "${liste} *-?[.>] *at *\\( *[^)]*[^0-9 )][^)]* *\\)")
set(teil_letzter "${liste} *-?[.>] *(last|back) *\\( *\\)")
set(teile_formen teil_zahl teil_index teil_at teil_letzter)
set(aendernd "replace|fill|append|prepend|insert|remove|removeAt|chop|truncate|clear|swap|resize|assign|setNum|setUnicode|setRawData|data|begin|front|back")
# A part changed: assigned or changed by a member; a reference or a pointer that may change it:
# declared (not const), captured, or taken.
set(teil_regeln "")
foreach(form IN LISTS teile_formen)
  set(t "${${form}}")
  list(APPEND teil_regeln
    "${t} *(=[^=]|-?[.>] *(${aendernd}) *\\(|<:[^:]*:> *=[^=])"
    "(^|[;{(,] *)(QString|auto|decltype *\\([^;]*\\)) *(&&?|\\*) *[A-Za-z_][A-Za-z0-9_]* *(=|\\{|\\() *&? *[^;]*${t}"
    "(<:|,) *& *[A-Za-z_][A-Za-z0-9_]* *= *[^;]*${t}"
    "(^|[^&A-Za-z0-9_)] *)& *([A-Za-z_][A-Za-z0-9_]* *-?[.>] *)*[A-Za-z_]*${t}")
endforeach()
# A part of a list of parts changed by its index, and every part at once.
set(listenteil "[Tt]eile *-?[.>] *(replace|insert|emplace|removeAt|takeAt|swapItemsAt|move) *\\( *(4|25|26) *[,)]")
set(listenteil_name "${liste} *-?[.>] *(replace|insert|emplace|removeAt|takeAt|swapItemsAt|move) *\\( *[^,)]*[^0-9 ,)][^,)]* *[,)]")
set(alle_teile "(ZeugnisTeile|(\\.|->) *teile) *((\\.|->) *(fill|swap|assign) *\\(|=[^=])")
set(alle_schleife "for *\\( *(QString|auto) *&&? *[A-Za-z_][A-Za-z0-9_]* *: *[^;]*[Tt]eile *\\)")
# All the parts taken by a reference or a pointer that may change them, or a capture, or an
# iterator of theirs that may (their loop by iterator).
set(alle_referenz "(^|[;{(,] *)(QStringList|QList *<QString>|auto|std *:: *array *<[^;]*>|decltype *\\([^;]*\\)) *(&&?|\\*) *[A-Za-z_][A-Za-z0-9_]* *(=|\\{|\\() *&? *([A-Za-z_][A-Za-z0-9_]* *-?[.>] *)*${liste} *[)}]? *$")
set(alle_fang "(<:|,) *& *[A-Za-z_][A-Za-z0-9_]* *= *([A-Za-z_][A-Za-z0-9_]* *-?[.>] *)*${liste} *(:>|,)")
set(alle_iterator "(^|[;{(,] *)(auto|[A-Za-z_:<>, ]*iterator|QString *\\*) *[A-Za-z_][A-Za-z0-9_]* *(=|\\{|\\() *[^;]*${liste} *-?[.>] *(begin|end|rbegin|rend|data) *\\(")
# A pointer or an iterator to a flag byte of a copy of the bytes, by its place.
set(byte_zeiger "(-?[.>] *(data|begin) *\\( *\\) *\\+ *(47|48|267|268)([^0-9]|$)|& *[A-Za-z_][A-Za-z0-9_.>-]*<: *(47|48|267|268) *:>)")
# An algorithm that writes into a range: fill and the like into their first range, copy and
# the like into the range after their first two arguments (after their first of the ranges
# forms).
set(m_algorithmus "(^|[^A-Za-z0-9_.>])(std *:: *)?(ranges *:: *)?(fill|fill_n|generate|generate_n|iota|replace|replace_if|reverse|rotate|shuffle|sort|stable_sort|swap_ranges|copy|copy_n|copy_if|copy_backward|move|move_backward|transform) *\\(")
# A copy into bytes whose place and length the statement spells.
set(m_bytekopie "(^|[^A-Za-z0-9_.>])(std *:: *)?(memcpy|memmove|memset|strncpy|fill_n) *\\(")
# A byte reached by a name its source gives a flag byte's place (kennzeichen_namen).
set(m_bytename "(<: *[A-Za-z_][A-Za-z0-9_:]* *:>|-?[.>] *(data|begin) *\\( *\\) *\\+|-?[.>] *replace *\\()")
# Swapped or exchanged: the call's arguments decide (m_tausch, kennzeichen_urteil).
set(m_tausch "(^|[^A-Za-z0-9_])(swap|exchange|qSwap|iter_swap) *\\(")
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
# The names each product source gives a flag byte's place (a variable, a constant, an
# enumerator, a macro set to 47, 48, 267 or 268), by the source, for the judgement of a statement
# of that source (the statement's file is `s_datei` in velto_anweisungen_pruefen).
velto_produktquellen(_alle "^(tools|records/testing)/|^records/Saetze[.](h|cpp)$")
set(_stelle "(^|[^A-Za-z0-9_.>])([A-Za-z_][A-Za-z0-9_]*) *(=|\\{|\\() *(47|48|267|268) *([,;)}]|$)")
set(_makro "^[ \t]*#[ \t]*define[ \t]+([A-Za-z_][A-Za-z0-9_]*)[ \t(]+(47|48|267|268)[ \t)]*$")
foreach(q IN LISTS _alle)
  file(STRINGS "${VELTO_SOURCE_DIR}/${q}" _zeilen REGEX "(47|48|267|268)")
  set(_namen "")
  foreach(z IN LISTS _zeilen)
    if(z MATCHES "${_makro}")
      list(APPEND _namen "${CMAKE_MATCH_1}")
    endif()
    string(REGEX REPLACE "//.*$" "" z "${z}")
    while(z MATCHES "${_stelle}")
      list(APPEND _namen "${CMAKE_MATCH_2}")
      string(FIND "${z}" "${CMAKE_MATCH_0}" _p)
      string(LENGTH "${CMAKE_MATCH_0}" _l)
      math(EXPR _p "${_p} + ${_l}")
      string(SUBSTRING "${z}" ${_p} -1 z)
    endwhile()
  endforeach()
  if(_namen)
    list(REMOVE_DUPLICATES _namen)
    string(MD5 _h "${q}")
    set(kennzeichen_namen_${_h} "${_namen}")
  endif()
endforeach()
function(kennzeichen_namen_von ergebnis datei)
  string(MD5 h "${datei}")
  set(${ergebnis} "${kennzeichen_namen_${h}}" PARENT_SCOPE)
endfunction()
velto_anweisungen_pruefen(NAME kennzeichen AUSSER "^(tools|records/testing)/|^records/Saetze[.](h|cpp)$"
  OPTIONEN --texte-kuerzen
  GROB "set[A-Za-z0-9_]* *\\(|[Tt]eile|setZeugnisdaten|setRoh|ZEUGNISDATEN|swap|exchange|<:|Z_(LEGASTHENIE|LRS)|[(] *(47|48|267|268) *,|(data|begin) *\\(|mem(cpy|move|set)|strncpy|fill|copy|move|transform|generate|iota|replace|reverse|rotate|shuffle|sort"
  IMMER ${ganz} ${roh} ${zeiger_setzer} ${zeiger_feld} ${teil_regeln} ${listenteil} ${listenteil_name} ${alle_teile}
        ${alle_schleife} ${alle_referenz} ${alle_fang} ${alle_iterator} ${byte_zeiger}
  ARTEN setzer tausch algorithmus bytekopie bytename URTEIL kennzeichen_urteil
  KOPF "the flag bytes 48 and 49 written past the fourth row's writer (records/Wahlpflichtzeilen.h)"
  ERFOLG "<quellen> product sources: <gefunden> writes of the flag bytes, each through the fourth row's writer")
