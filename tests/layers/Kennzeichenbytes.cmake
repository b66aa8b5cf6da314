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
# them by reference, fill, swap). The allow-list names each such statement that the home's
# writers feed, with why.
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
  if(art STREQUAL "tausch")
    # A part of them, or all the parts, among what is swapped or exchanged.
    foreach(a IN LISTS args)
      if(a MATCHES "${teil} *$" OR a MATCHES "(^|[^A-Za-z0-9_])(ZeugnisTeile|teile) *$")
        set(ja TRUE)
      endif()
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
# The statement splitter writes "[" and "]" as "<:" and ":>". A part by its index or at().
set(teil "[Tt]eile *(<: *(4|25|26) *:>|(\\.|->) *at *\\( *(4|25|26) *\\))")
set(aendernd "replace|fill|append|prepend|insert|remove|removeAt|chop|truncate|clear|swap|resize|assign|setNum|setUnicode|setRawData|data|begin|front|back")
set(speicher "${teil} *(=[^=]|(\\.|->) *(${aendernd}) *\\(|<:[^:]*:> *=[^=])")
# A part of a list of parts changed by its index, and every part at once.
set(listenteil "[Tt]eile *(\\.|->) *(replace|insert|emplace|removeAt|takeAt|swapItemsAt|move) *\\( *(4|25|26) *[,)]")
set(alle_teile "(ZeugnisTeile|(\\.|->) *teile) *((\\.|->) *(fill|swap|assign) *\\(|=[^=])")
set(alle_schleife "for *\\( *(QString|auto) *&&? *[A-Za-z_][A-Za-z0-9_]* *: *[^;]*[Tt]eile *\\)")
# A reference or a pointer that may change a part: declared (not const), captured, or taken.
set(referenz "(^|[;{(,] *)(QString|auto|decltype *\\([^;]*\\)) *(&&?|\\*) *[A-Za-z_][A-Za-z0-9_]* *(=|\\{|\\() *&? *[^;]*${teil}")
set(fang "(<:|,) *& *[A-Za-z_][A-Za-z0-9_]* *= *[^;]*${teil}")
set(adresse "(^|[^&A-Za-z0-9_)] *)& *([A-Za-z_][A-Za-z0-9_]* *(\\.|->) *)*[A-Za-z_]*${teil}")
# Swapped or exchanged: the call's arguments decide (m_tausch, kennzeichen_urteil).
set(m_tausch "(^|[^A-Za-z0-9_])(swap|exchange|qSwap|iter_swap) *\\(")
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME kennzeichen AUSSER "^(tools|records/testing)/|^records/Saetze[.](h|cpp)$"
  OPTIONEN --texte-kuerzen
  GROB "set[A-Za-z0-9_]* *\\(|[Tt]eile|setZeugnisdaten|setRoh|ZEUGNISDATEN|swap|exchange|<: *(47|48|267|268) *:>|Z_(LEGASTHENIE|LRS)|[(] *(47|48|267|268) *,"
  IMMER ${ganz} ${roh} ${zeiger_setzer} ${zeiger_feld} ${speicher} ${listenteil} ${alle_teile} ${alle_schleife}
        ${referenz} ${fang} ${adresse}
  ARTEN setzer tausch URTEIL kennzeichen_urteil
  KOPF "the flag bytes 48 and 49 written past the fourth row's writer (records/Wahlpflichtzeilen.h)"
  ERFOLG "<quellen> product sources: <gefunden> writes of the flag bytes, each through the fourth row's writer")
