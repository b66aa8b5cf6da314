# Every file the product code reads is opened by the one plain-file reader
# (platform/journal/DateiLesen.h: never waiting, plain files only, bounded by its kind):
#   cmake -DVELTO_SOURCE_DIR=<source> [-DPROBE=ON] -P Leseoeffnungen.cmake
# Any other open for reading is named here: a QFile or QSaveFile opened by its name for reading,
# std::ifstream/fstream, fopen, open(2) and openat(2) for reading, libzip's open of an archive
# by its path, QImageReader, QFile::copy. An open of a descriptor (`f.open(fd, ...)`) and of a
# folder (O_DIRECTORY) is no such open. The allow-list below names each place where such an
# open is right, with why; an entry that matches no line any more fails too, so the list stays
# as small as it is. Tests, benchmarks, fuzz targets, build-time tools and build folders are not
# product code. PROBE: a tree of planted files, checked without the allow-list.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()

# file#text of the line (no semicolon)#why
set(erlaubt
  "platform/journal/Journal.cpp#const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)#asks the system why a file cannot be read, reads nothing"
  "platform/journal/Journal.cpp#const int fd = ::open(QFile::encodeName(dateien.first()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)#syncs the file system, reads nothing"
  "platform/journal/Austausch.cpp#const int fd = ::open(QFile::encodeName(e.neu).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)#gives a new file of the change its rights, reads nothing"
  "platform/journal/NeueDatei.cpp#const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK)#gives a file the program made its rights, reads nothing"
  "platform/journal/Sperre.cpp#const int ohneNamen = ::open(QFile::encodeName(QDir::cleanPath(ordner)).constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)#the system lock's own file, made new without a name, never read"
  "platform/journal/Sperre.cpp#const int fd = ::open(p, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)#the system lock's own file, made new"
  "platform/journal/Sperre.cpp#fd = ::open(p.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#the system lock's own file, locked, never read"
  "platform/journal/Sperre.cpp#const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#a lock file tested for its lock, never read"
  "platform/journal/Ausgabe.cpp#const int fd = ::openat(m_fd, roh(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#an output folder's file, never through a link, checked a plain file by its descriptor"
  "records/dienste/Mehrplatz.cpp#const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#the write lock's file tested for its lock, never read"
  "records/dienste/Mehrplatz.cpp#if (pid <= 0 || !stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))#the kernel's own files in /proc"
  "records/dienste/Mehrplatz.cpp#return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString()#the kernel's own file in /proc"
  "records/dienste/Mehrplatz.cpp#if (!stat.open(QIODevice::ReadOnly))#the kernel's own file in /proc"
  "platform/spell/Spell.cpp#if (!f.open(QIODevice::ReadOnly))#the installed dictionary, which hunspell reads by its path as well"
  "platform/richtext/Images.cpp#buffer.open(QIODevice::ReadOnly)#bytes in memory"
  "platform/richtext/Images.cpp#QImageReader reader(&buffer)#bytes in memory"
)

# What opens a file for reading: a QFile opened by its name for reading, the C++ and C streams,
# open(2) and openat(2) for reading, libzip by the archive's path, Qt's image reader, a copy.
set(muster
  "[.]open[(](QIODevice|QFile|QFileDevice)::[A-Za-z |:]*Read"
  "std::(i|)fstream"
  "(^|[^_a-z])f(re|)open[(]"
  "(::|[^_a-zA-Z])open(at|)(64|)[(].*O_(RDONLY|RDWR)"
  "zip_open[(].*ZIP_RDONLY"
  "QImageReader"
  "QFile::copy[(]"
)
string(JOIN "|" alle ${muster})

if(PROBE)
  set(erlaubt "")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_produktquellen(quellen "^tools/")
set(fehler "")
set(gebraucht "")
set(n 0)
list(LENGTH erlaubt anzahl)
foreach(q IN LISTS quellen)
  file(STRINGS "${VELTO_SOURCE_DIR}/${q}" zeilen REGEX "${alle}")
  foreach(z IN LISTS zeilen)
    string(STRIP "${z}" z)
    # A comment is not code; an open of a descriptor or of a folder opens no file by its name.
    if(z MATCHES "^//" OR z MATCHES "^#" OR z MATCHES "O_DIRECTORY" OR z MATCHES "[.]open[(][a-zA-Z_]+, ")
      continue()
    endif()
    math(EXPR n "${n} + 1")
    set(frei FALSE)
    if(anzahl GREATER 0)
      math(EXPR letzte "${anzahl} - 1")
      foreach(i RANGE ${letzte})
        list(GET erlaubt ${i} e)
        string(REPLACE "#" ";" teile "${e}")
        list(GET teile 0 datei)
        list(GET teile 1 stueck)
        if(datei STREQUAL q)
          string(FIND "${z}" "${stueck}" pos)
          if(NOT pos EQUAL -1)
            set(frei TRUE)
            list(APPEND gebraucht ${i})
          endif()
        endif()
      endforeach()
    endif()
    if(NOT frei)
      string(APPEND fehler "\n  ${q}: ${z}")
    endif()
  endforeach()
endforeach()
# An entry that allows nothing any more.
if(anzahl GREATER 0)
  math(EXPR letzte "${anzahl} - 1")
  foreach(i RANGE ${letzte})
    list(FIND gebraucht ${i} da)
    if(da EQUAL -1)
      list(GET erlaubt ${i} e)
      string(REPLACE "#" ";" teile "${e}")
      list(GET teile 0 datei)
      list(GET teile 1 stueck)
      string(APPEND fehler "\n  allow-list entry matches nothing: ${datei}: ${stueck}")
    endif()
  endforeach()
endif()
if(fehler)
  message(FATAL_ERROR "files opened for reading other than by the plain-file reader "
                      "(platform/journal/DateiLesen.h):${fehler}")
endif()
message(STATUS "${n} opens for reading in the product code, each by the plain-file reader or allowed")
