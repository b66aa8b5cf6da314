# No system error text reaches a message as it is: the product code says why a file or device
# failed in the program's words, through SystemFehlerGrund (platform/journal/Fehlertexte.h) and
# the plain-file reader's lines built on it:
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Systemfehlertexte.cmake
# The system's own texts are English, or in the words of the machine's language, and say
# nothing the user can settle. Named, statement by statement however it is written: the C
# library's texts (strerror, strerror_r, strerror_l, strerrordesc_np, sys_errlist), Qt's
# (qt_error_string, errorString() of a QFile, QIODevice, QSaveFile, QProcess, QLocalSocket, ...)
# and the standard library's (message() of a std::error_code or an error category,
# what() of a std::system_error or any exception). String literals are shortened first: a
# message that speaks of one of them is no call. The allow-list names each statement whose text
# is the program's own or never reaches the user, with why.
# PROBE: a tree of planted files, checked without the allow-list against the lines it marks
# "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()

# file#piece of the statement (no semicolon)#why
set(erlaubt
  "platform/printer/LinePrinter.h#QString errorString() const#the printer's own reason, made of the program's words (OrdnerFehlerText, DateiFehlerGrund)"
  "records/dienste/Zeilenausgabe.cpp#p.errorString()#the printer's own reason (LinePrinter::errorString)"
  "render/BemerkListe.cpp#p.errorString()#the printer's own reason (LinePrinter::errorString)"
  "tools/mktextdatei.cpp#in.errorString()#a build tool's line on the build's console, never the user's"
  "tools/mktextdatei.cpp#out.errorString()#a build tool's line on the build's console, never the user's"
  "tools/mkprogramfiles.cpp#f.errorString()#a build tool's line on the build's console, never the user's"
)
if(PROBE)
  set(erlaubt "")
endif()

set(muster
  "(^|[^A-Za-z0-9_])(strerror[A-Za-z_]*|qt_error_string|sys_errlist) *[(<:]"
  "(^|[^A-Za-z0-9_])errorString *\\("
  "(\\.|->) *message *\\( *\\)"
  "category *\\( *\\) *(\\.|->) *message *\\("
  "(\\.|->) *what *\\( *\\)")
string(JOIN "|" grob ${muster})
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME systemfehler GROB "${grob}" IMMER ${muster} OPTIONEN --texte-kuerzen
  KOPF "a system error text put into a message as it is, not through SystemFehlerGrund"
  ERFOLG "<quellen> product sources: <gefunden> error texts, each the program's own or never the user's")
