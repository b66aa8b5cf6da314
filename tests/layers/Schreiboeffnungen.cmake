# Every file the product code writes goes through the writers that give it its rights: the
# one writer of new and whole files (platform/journal/NeueDatei.h), the plain-file open that
# creates a data file with them (DateiLesen.h), the journal's writes of a change, the lock
# files and the output writer (Ausgabe.h):
#   cmake -DVELTO_SOURCE_DIR=<source> [-DPROBE=ON] -P Schreiboeffnungen.cmake
# Any other way of writing a file is named here, however it is spelled: QSaveFile; an open mode
# that writes (WriteOnly, ReadWrite, Append, Truncate, NewOnly of QIODevice, QIODeviceBase,
# QFile or alone, a mode made with OpenMode(...) or kept in a variable); the C++ file streams
# that write; fopen, fdopen and freopen but for reading; open(2), openat(2) and creat(2) with a
# writing flag (named or as a number) or flags kept in a variable; temporary and lock files of
# Qt and the C library; a copy of a file (QFile::copy, QFile(p).copy(...), std::filesystem);
# an image or document saved to a path; a printer or PDF writer's output file other than an
# output writer's working file (AusgabeArbeitsdatei::arbeitsPfad); QSettings on a file; a new
# archive of libzip. An open of a descriptor (`f.open(fd, ...)`) writes the file its writer
# made. The allow-list below names each place where another way is right, with why; an entry
# that matches no line any more fails too. Tests, benchmarks, fuzz targets, build-time tools,
# test support libraries and build folders are not product code. PROBE: a tree of planted
# writes, checked without the allow-list.
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR)
  message(FATAL_ERROR "VELTO_SOURCE_DIR is required")
endif()

# file#text of the line (no semicolon)#why
set(erlaubt
  "platform/journal/NeueDatei.cpp#O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC#the one writer's create of a new file, which gives it its rights"
  "platform/journal/DateiLesen.cpp#r = ::open(name.constData(), f | O_NONBLOCK | O_CLOEXEC, 0666)#the plain-file open with its caller's flags: a file it creates gets its rights (NeueDateiRechteGeben)"
  "platform/journal/DateiLesen.cpp#if ((flags & O_CREAT) && !(flags & O_EXCL))#a data file opened for writing: one created here gets its rights (NeueDateiRechteGeben)"
  "platform/journal/DateiLesen.cpp#fd = oeffnen(flags & ~O_CREAT)#a data file opened for writing: one created here gets its rights (NeueDateiRechteGeben)"
  "platform/journal/Journal.cpp#zumSchreibenOeffnen(pfad, O_WRONLY | O_CREAT | O_TRUNC, fehler)#a data file written whole by a change, through the plain-file open that gives a new one its rights"
  "platform/journal/Journal.cpp#fd = zumSchreibenOeffnen(pfad, O_WRONLY, fehler)#a data file written in place by a change: it keeps its rights"
  "platform/journal/Sperre.cpp#O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)#the change lock's file, given its rights before it has its name"
  "platform/journal/Sperre.cpp#O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)#the change lock's file, given its rights at once (SperrDateiRechteSetzen)"
  "platform/journal/Sperre.cpp#fd = ::open(p.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#the change lock's file that stands, locked, never written"
  "platform/journal/Ausgabe.cpp#O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)#the output writer's own create of an output file outside the data folder"
  "records/Dateien.cpp#nurLesen || !linkZiel.isEmpty() ? O_RDONLY : (O_RDWR | O_CREAT)#a record file, through the plain-file open that gives a new one its rights"
  "records/Dateien.cpp#modus == ModusAusgabe   ? (O_WRONLY | O_CREAT | O_TRUNC)#a text file of the program's files, through the plain-file open that gives a new one its rights"
  "records/Dateien.cpp#modus == ModusAnhaengen ? (O_WRONLY | O_CREAT | O_APPEND)#a text file of the program's files, through the plain-file open that gives a new one its rights"
  "records/Dateien.cpp#: (O_RDWR | O_CREAT)#a binary file of the program's files, through the plain-file open that gives a new one its rights"
  "records/dienste/Mehrplatz.cpp#f.open(QIODevice::WriteOnly | QIODevice::NewOnly)#a lock file where the file system has no links, made new"
  "records/dienste/Mehrplatz.cpp#f.open(QIODevice::Append)#a waiting program's place file, only touched for its time"
  "records/dienste/Mehrplatz.cpp#m_fd = GewoehnlicheDateiOeffnen(pfad, O_RDWR | O_NOFOLLOW, &nr, nullptr, &m_stand)#the write lock's file found taken, opened for writing only to lock it alone while it is judged and removed, never written"
  "platform/zip/ZipArchiv.cpp#ZIP_CREATE | ZIP_TRUNCATE#libzip's new archive under a side name of its caller, given its rights (DateiRechteWie) before it is put in place"
  "platform/richtext/Images.cpp#png.open(QIODevice::WriteOnly)#bytes in memory"
  "platform/richtext/Images.cpp#image.save(&png, \"PNG\")#bytes in memory"
  "platform/richtext/DocumentFiles.cpp#buffer.open(QIODevice::WriteOnly)#bytes in memory"
  "platform/richtext/PdfDevice.cpp#image.copy(source)#a part of an image in memory"
  "platform/spell/Spell.cpp#QTemporaryFile kopie(QDir::tempPath()#a copy of the dictionary in the system's temporary folder"
  "shell/EinzelInstanz.cpp#std::make_unique<QLockFile>#the one-program lock in the system's temporary or runtime folder"
  "shell/EinzelInstanz.h#std::unique_ptr<QLockFile> m_lock#the one-program lock in the system's temporary or runtime folder"
  "shell/EinzelInstanz.h#class QLockFile#the one-program lock in the system's temporary or runtime folder"
  "platform/printer/QtLinePrinter.cpp#m_printer->setOutputFileName(path)#the output writer's working file (LinePrinter.cpp hands on AusgabeArbeitsdatei::arbeitsPfad)"
  "platform/printer/QtLinePrinter.cpp#setOutputFileName(path)#the output writer's working file (LinePrinter.cpp hands on AusgabeArbeitsdatei::arbeitsPfad)"
  "platform/journal/DateiLesen.h#QIODevice::OpenMode modus = QIODevice::ReadOnly#the reader's mode, for reading"
)

# What writes a file, however it is spelled.
set(muster
  "QSaveFile"
  "(^|[^a-zA-Z_])(WriteOnly|ReadWrite|Append|Truncate|NewOnly)([^a-zA-Z_]|$)"
  "OpenMode(Flag|)[(>]|OpenMode(Flag|)s? +[a-zA-Z_]+ *[({=]"
  "(^|[^a-zA-Z_])(basic_|w|)(ofstream|fstream|filebuf)([^a-zA-Z_]|$)"
  "(^|[^_a-zA-Z])(f|fd|fre)open(64|)[(]"
  "O_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)"
  "(^|[^_a-zA-Z.>])creat[(]|mk(o|)s(|t)temp|(^|[^_a-zA-Z])tmpfile[(]|QTemporaryFile|QLockFile"
  "(^|[^_a-zA-Z.>])open(at|)(64|)[(][^,;]*,([^,;]*,|) *(0x|)[0-9]*[1-9]"
  "QFile::copy[(]|[.]copy[(]|copy_file|filesystem::copy"
  "[.]save[(][^)]|QImageWriter|QTextDocumentWriter|QPdfWriter"
  "setOutputFileName[(]"
  "QSettings[ ({][^)]"
  "ZIP_(CREATE|TRUNCATE)"
)
# The words every one of them holds, to pick the lines worth a closer look.
set(vorfilter "QSaveFile|WriteOnly|ReadWrite|Append|Truncate|NewOnly|OpenMode|fstream|filebuf|open|O_|creat|[tT]emp|QLockFile|copy|save|Writer|setOutputFileName|QSettings|ZIP_")
# Not writes: an open of a descriptor its writer made, an fopen for reading, a printer's output
# file cleared or declared, an output writer's working file, the openat(2) of a folder to read
# it.
set(auslassen "([.]|->)open[(][a-zA-Z_]+, |open(64|)[(][^;]*, *\"rb?\"[)]|setOutputFileName[(](QString[(][)]|const QString&)|arbeitsPfad[(][)]")

if(PROBE)
  set(erlaubt "")
endif()
include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/Erlaubnisliste.cmake")
velto_produktquellen(quellen "^tools/|/testing/")
velto_zeilen_pruefen(fehler n QUELLEN ${quellen} VORFILTER "${vorfilter}" MUSTER ${muster} AUSLASSEN "${auslassen}" ERLAUBT ${erlaubt})
if(fehler)
  message(FATAL_ERROR "files written other than by the writers that give them their rights "
                      "(platform/journal/NeueDatei.h):${fehler}")
endif()
message(STATUS "${n} writes in the product code, each by the writers that give their files their rights or allowed")
