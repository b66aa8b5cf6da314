# Who this program's user is comes from the account it runs as, through KontoName
# (platform/journal/Namen.h), never from the environment:
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Kontoname.cmake
# The environment's USER, USERNAME or LOGNAME may be missing (a program started by a service)
# or name another account (a program started as another user keeps its starter's): the lock
# entries would name the wrong colleague and two accounts would share one instance's key. What
# is asked is looked at, statement by statement, however it is written: any string literal that
# names one of those variables (whatever reads it: qEnvironmentVariable, qgetenv, getenv,
# QProcessEnvironment's value, a search of the environment's "USER=" entry), the login name of
# the terminal (getlogin, getlogin_r, cuserid) and the account's entry (getpwuid, getpwuid_r,
# getpwent, BenutzerName of geteuid or getuid). The allow-list names the home's own statements.
# PROBE: a tree of planted files, checked without the allow-list against the lines it marks
# "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()

# file#piece of the statement (no semicolon)#why
set(erlaubt
  "platform/journal/Namen.cpp#return BenutzerName(uint(::geteuid()))#KontoName itself"
  "platform/journal/Namen.cpp#if (::getpwuid_r(uid_t(uid), &pw, puffer, sizeof puffer, &gefunden) == 0#BenutzerName: the name of an account by its number"
)
if(PROBE)
  set(erlaubt "")
endif()

set(muster
  "\"\\$?(USER|USERNAME|LOGNAME)=?\""
  "(^|[^A-Za-z0-9_])(getlogin|getlogin_r|cuserid|getpwuid|getpwuid_r|getpwent)([^A-Za-z0-9_]|$)"
  "BenutzerName *\\(.*(geteuid|getuid)")
string(JOIN "|" grob ${muster})
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME konto GROB "${grob}" IMMER ${muster}
  KOPF "the user taken otherwise than through KontoName"
  ERFOLG "<quellen> product sources: the user always from the account, through KontoName")
