# Who this program's user is comes from the account it runs as, through KontoName
# (platform/journal/Journal.h), never from the environment:
#   cmake -DVELTO_SOURCE_DIR=<source> -P Kontoname.cmake
# The environment's USER, USERNAME or LOGNAME may be missing (a program started by a service)
# or name another account (a program started as another user keeps its starter's): the lock
# entries would name the wrong colleague and two accounts would share one instance's key. A
# product line that reads one of them, or asks the name of the effective user itself, is named.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_produktquellen(quellen "")
set(fehler "")
foreach(q IN LISTS quellen)
  file(STRINGS "${VELTO_SOURCE_DIR}/${q}" zeilen
       REGEX "(qEnvironmentVariable[A-Za-z]*|qgetenv|getenv|qputenv)\\(\"(USER|USERNAME|LOGNAME)\"|BenutzerName\\([^)]*geteuid")
  foreach(z IN LISTS zeilen)
    if(q STREQUAL "platform/journal/Journal.cpp" AND z MATCHES "^QString KontoName\\(\\)")
      continue() # the home itself
    endif()
    string(STRIP "${z}" z)
    string(APPEND fehler "\n  ${q}: ${z}")
  endforeach()
endforeach()
if(fehler)
  message(FATAL_ERROR "the user taken otherwise than through KontoName:${fehler}")
endif()
list(LENGTH quellen n)
message(STATUS "${n} product sources: the user always from the account, through KontoName")
