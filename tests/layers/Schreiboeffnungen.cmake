# Every file the product code writes goes through the writers that give it its rights: the
# one writer of new and whole files (platform/journal/NeueDatei.h), the plain-file open that
# creates a data file with them (DateiLesen.h), the journal's writes of a change, the lock
# files and the output writer (Ausgabe.h):
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Schreiboeffnungen.cmake
# Any other way of writing a file is named here, statement by statement, however it is spelled
# or spread over lines: QSaveFile; an open mode that writes (WriteOnly, ReadWrite, Append,
# Truncate, NewOnly of QIODevice, QIODeviceBase, QFile or alone, a mode made with OpenMode(...)
# or kept in a variable); the C++ file streams that write; fopen, fdopen and freopen but for
# reading; open(2), openat(2) and creat(2) with a writing flag, named or given as a number;
# temporary and lock files of Qt and the C library; a copy of a file (QFile::copy,
# QFile(p).copy(...), std::filesystem, also as fs::); a file cut or grown by its name
# (QFile::resize, truncate(2), std::filesystem::resize_file); an image or document saved to a
# path; a printer or PDF writer's output file other than an output writer's working file
# (AusgabeArbeitsdatei::arbeitsPfad); a process's output into a file other than the null
# device; QSettings on a file or a folder of their own; a new archive of libzip. An open of a
# descriptor (`f.open(fd, QIODevice::WriteOnly)`) writes the file its writer made: a mode among
# its arguments names nothing; an open with the rights of a new file
# (`f.open(QIODevice::WriteOnly | QIODevice::NewOnly, rechte)`) opens one by its name. The allow-list below names each place where another way is right, with why;
# an entry that matches no statement any more fails too. Tests, benchmarks, fuzz targets,
# build-time tools, test support libraries and build folders are not product code. PROBE: a
# tree of planted writes, checked without the allow-list against the lines it marks
# "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()

# file#piece of the statement (no semicolon)#why
set(erlaubt
  "platform/journal/NeueDatei.cpp#O_TMPFILE | O_RDWR | O_CLOEXEC, 0666)#the one writer's new file, made without a name, given its rights and written before it has one"
  "platform/journal/NeueDatei.cpp#O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)#the one writer's new file where the file system makes none without a name: under the name of a file being made, given its rights before it has its own"
  "platform/journal/Datenordner.cpp#wie.mode = (flags & (O_CREAT | O_TMPFILE)) ? modus : 0#the open from a folder's descriptor with its caller's flags (the plain-file open, which gives a file it creates its rights)"
  "platform/journal/DateiLesen.cpp#if ((flags & O_CREAT) && !(flags & O_EXCL))#a data file opened for writing: one created here gets its rights (NeueDateiRechteGeben)"
  "platform/journal/DateiLesen.cpp#fd = oeffnen(flags & ~O_CREAT)#a data file opened for writing: one created here gets its rights (NeueDateiRechteGeben)"
  "platform/journal/DateiLesen.cpp#const bool leeren = (flags & O_TRUNC) && schreibend#a data file opened to be emptied, emptied only once it is known to be one to write"
  "platform/journal/DateiLesen.cpp#flags &= ~O_TRUNC#a data file opened to be emptied, emptied only once it is known to be one to write"
  "platform/journal/DateiLesen.cpp#teilen = teilen && p && !(flags & (O_EXCL | O_APPEND | O_PATH)) && (p.imDatenordner() || imProgrammordner(p))#which opens an operation's open of the file may serve: none that makes exclusively or appends"
  "platform/journal/DateiLesen.cpp#if (const int fd = gehaltenNehmen(p, schreibend, (flags & O_TRUNC) && schreibend, einName, err, grund, stand)#a data file opened to be emptied and handed the operation's open of it: emptied through that open once it passed as an open of its own would"
  "platform/journal/DateiLesen.cpp#if (teilen && !angelegt && zugriff != O_WRONLY)#which opens of a file the operation keeps: none that may only write, which would serve no reader"
  "platform/journal/DateiLesen.cpp#zugriff == O_RDWR)) ::close(kopie)#whether the operation's kept open of a file may serve a writer: only one opened to be written"
  "platform/journal/DateiLesen.cpp#const bool auchSchreiben = teilen && !schreibend && !(flags & O_CREAT) && p.imDatenordner()#a data file read while the set is held to be changed, opened to be written by that change: never one it would create"
  "platform/journal/DateiLesen.cpp#fd = oeffnen((flags & ~O_ACCMODE) | O_RDWR)#a data file read while the set is held to be changed, opened to be written by that change: never one it would create"
  "platform/journal/DateiLesen.cpp#if (fd >= 0) zugriff = O_RDWR#a data file read while the set is held to be changed, opened to be written by that change: never one it would create"
  "platform/journal/Dateizugriff.cpp#zumSchreibenOeffnen(p, O_WRONLY | O_CREAT | O_TRUNC, fehler)#a data file written whole by a change, through the plain-file open that gives a new one its rights"
  "platform/journal/Dateizugriff.cpp#zumSchreibenOeffnen(p, O_WRONLY, fehler)#a data file written in place by a change: it keeps its rights"
  "platform/journal/Sperre.cpp#O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)#the change lock's file, given its rights before it has its name"
  "platform/journal/Sperre.cpp#O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)#the change lock's file, given its rights at once (SperrDateiRechteSetzen)"
  "platform/journal/Sperre.cpp#fd = ::openat(ordnerFd, p, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#the change lock's file that stands, locked, never written"
  "platform/journal/Kontoordner.cpp#fd = ::openat(ordner, name.constData(), art | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)#a file of the account's own state folder (its runs' books, the leftovers it named), this account's alone (0600), outside every data folder, never through a link"
  "platform/journal/Kontoordner.cpp#zugang == Zugang::Anhaengen ? O_RDWR | O_CREAT | O_APPEND#a file of the account's own state folder (its runs' books, the leftovers it named), this account's alone (0600), outside every data folder, never through a link"
  "records/Dateien.cpp#nurLesen ? O_RDONLY : (O_RDWR | O_CREAT)#a record file, through the plain-file open that gives a new one its rights"
  "records/Dateien.cpp#const int ohneAnlegen = flags & ~O_CREAT#a record file opened at the name as spelled first, made (through the plain-file open that gives a new one its rights) only where no spelling of it stands"
  "records/Dateien.cpp#modus == ModusAusgabe ? (O_WRONLY | O_CREAT | O_TRUNC) : modus == ModusAnhaengen ? (O_WRONLY | O_CREAT | O_APPEND) : (O_RDWR | O_CREAT)#a text file (written whole or appended to) or a binary file of the program's files, through the plain-file open that gives a new one its rights"
  "records/dienste/Mehrplatz.cpp#const int neu = AmPlatzOeffnen(platz, O_WRONLY | O_CREAT | O_EXCL, 0666, false)#a lock file where the file system has no links, made new at its name in the folder held (nothing standing there, no link followed) and given the lock files' rights at once"
  "records/dienste/Mehrplatz.cpp#m_fd = GewoehnlicheDateiOeffnen(pfad, O_RDWR | O_NOFOLLOW, &nr, nullptr, &m_stand)#the write lock's file found taken, opened for writing only to lock it alone while it is judged and removed, never written"
  "records/dienste/Zeiger.cpp#fd = VorOrtOeffnen(dat, O_RDWR, &nr, nullptr, &st)#a record file opened in place (one name only) to cut the deleted records a killed addition left beyond its index, which keeps its rights"
  "platform/zip/ZipArchiv.cpp#(zugriff != O_RDONLY && zugriff != O_RDWR)#a file its caller opened handed to the packer: refused unless it may be read, nothing opened or written"
  "platform/zip/ZipArchiv.cpp#ZIP_CREATE | ZIP_TRUNCATE#libzip's new archive under a side name of its caller, given its rights (DateiRechteWie) before it is put in place"
  "platform/richtext/Images.cpp#png.open(QIODevice::WriteOnly)#bytes in memory"
  "platform/richtext/Images.cpp#image.save(&png, \"...\")#bytes in memory"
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

if(PROBE)
  set(erlaubt "")
endif()

# What writes a file wherever it stands in a statement, however it is spelled.
set(m_immer
  "QSaveFile"
  "OpenMode(Flag|)[(>]|OpenMode(Flag|)s? +[a-zA-Z_]+ *[({=]"
  "(^|[^a-zA-Z_])(basic_|w|)(ofstream|fstream|filebuf)([^a-zA-Z_]|$)"
  "O_(WRONLY|RDWR|CREAT|TRUNC|APPEND|TMPFILE)"
  "(^|[^_a-zA-Z.>])creat *[(]|mk(o|)s(|t)temp|(^|[^_a-zA-Z])tmpfile *[(]|QTemporaryFile|QLockFile"
  "QFile::copy *[(]|[.] *copy *[(]|-> *copy *[(] *[^) ]|copy_file|(^|[^a-zA-Z_])(filesystem|fs)::copy"
  "(QFile|QFileDevice)::resize *[(]|resize_file *[(]|(^|[^_a-zA-Z0-9.>])truncate *[(]"
  "([.]|->) *save *[(] *[^) ]|QImageWriter|QTextDocumentWriter|QPdfWriter"
  "QSettings[ ({][^)]|QSettings::setPath"
  "ZIP_(CREATE|TRUNCATE)"
)
# The calls whose arguments decide (a call's pattern ends at its "(").
set(modus "WriteOnly|ReadWrite|Append|Truncate|NewOnly")
set(m_modus "(^|[^a-zA-Z_])(${modus})([^a-zA-Z_]|$)")
set(m_c "(^|[^_a-zA-Z])(fopen|fopen64|fdopen|freopen|freopen64) *[(]")
set(m_posix "(^|[^_a-zA-Z0-9.>])(open|open64|openat|openat64) *[(]")
set(m_ausgabe "setOutputFileName *[(]")
set(m_prozess "setStandard(Output|Error)File *[(]")
set(m_geraet "([.]|->) *open *[(]")
# The words every one of them holds, to pick the statements worth a closer look.
set(grob "QSaveFile|WriteOnly|ReadWrite|Append|Truncate|truncate|resize|NewOnly|OpenMode|fstream|filebuf|open|O_|creat|[tT]emp|QLockFile|copy|save|Writer|setOutputFileName|setStandard|QSettings|ZIP_")

# Whether the call of kind `art` at `stelle` of `text` writes a file: `${ergebnis}` TRUE/FALSE.
function(schreibt ergebnis art text stelle)
  set(ja TRUE)
  if(art STREQUAL "modus")
    # A writing mode word, unless each one stands among the arguments of a descriptor's open
    # (`f.open(fd, QIODevice::WriteOnly)`), which writes the file its writer made.
    string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" woerter "${text}")
    list(FILTER woerter INCLUDE REGEX "^(${modus})$")
    list(LENGTH woerter alle)
    set(frei 0)
    velto_aufrufstellen(stellen "${text}" "${m_geraet}")
    foreach(st IN LISTS stellen)
      velto_argumente(a "${text}" ${st})
      velto_deskriptor_oeffnung(deskriptor "${a}")
      if(deskriptor)
        string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" w "${a}")
        list(FILTER w INCLUDE REGEX "^(${modus})$")
        list(LENGTH w k)
        math(EXPR frei "${frei} + ${k}")
      endif()
    endforeach()
    if(alle EQUAL frei)
      set(ja FALSE)
    endif()
  elseif(art STREQUAL "c")
    # fopen, fdopen and freopen for reading.
    velto_argumente(a "${text}" ${stelle})
    list(LENGTH a n)
    if(n GREATER 1)
      list(GET a 1 m)
      if(m MATCHES "^\"r[a-z]*\"$")
        set(ja FALSE)
      endif()
    endif()
  elseif(art STREQUAL "posix")
    # open(2) and openat(2) with flags or a mode given as a number: a writing flag among them.
    velto_argumente(a "${text}" ${stelle})
    list(LENGTH a n)
    set(ja FALSE)
    if(n GREATER 1)
      list(SUBLIST a 1 -1 rest)
      foreach(x IN LISTS rest)
        if(x MATCHES "^(0x)?[0-9]*[1-9]")
          set(ja TRUE)
        endif()
      endforeach()
    endif()
  elseif(art STREQUAL "prozess")
    # A process's output thrown away.
    velto_argumente(a "${text}" ${stelle})
    if(a MATCHES "^QProcess::nullDevice *[(] *[)]$")
      set(ja FALSE)
    endif()
  elseif(art STREQUAL "ausgabe")
    # A printer's output file cleared or declared, or the output writer's working file.
    velto_argumente(a "${text}" ${stelle})
    if(a STREQUAL "" OR a MATCHES "^QString *([(] *[)]|{ *})$|^const QString *&|arbeitsPfad *[(] *[)]$")
      set(ja FALSE)
    endif()
  endif()
  set(${ergebnis} ${ja} PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME schreiben AUSSER "^tools/|/testing/" GROB "${grob}"
  OPTIONEN --texte-kuerzen IMMER ${m_immer} ARTEN modus c posix ausgabe prozess URTEIL schreibt
  KOPF "files written other than by the writers that give them their rights (platform/journal/NeueDatei.h)"
  ERFOLG "<gefunden> writes in the product code, each by the writers that give their files their rights or allowed")
