# What each object file of the product asks the linker for, read from the built libraries with
# nm (undefined symbols, demangled), so that a call is named however its source spells it (a
# member or a static function, through a using, an alias, a macro, a wrapper of a template):
#   cmake -DNM=<nm> -DBIBLIOTHEKEN=<file> -DARBEIT=<folder> [-DPROBE=ON] -P Aufrufsymbole.cmake
# BIBLIOTHEKEN names one library a line: "<library>|<archive>|<source folder from the root>".
# Each kind of call below belongs to the layer that owns it (its libraries by name); an object of
# any other library that asks for one is named, unless the allow-list names the object and the
# call with why (an entry that allows nothing any more fails too):
# - a file renamed (the C library's renames, Qt's, std::filesystem's, and the file layer's plain
#   renames PlatzUmbenennen, PfadUmbenennen, UmbenennenIn): the one checked rename's home, the
#   file layer's Datenordner.cpp alone (GeschriebenesEinsetzen: a written file goes to its name
#   there); every other object of any library, the file layer's too, is named unless the
#   allow-list says why its renames move files that stand rather than put a written one in place
#   (an owner of the form "<library>/<object>" names one object of a library);
# - a file by its path through the C library (open, rename, removal, a look at what stands at a
#   name, a listing or a walk of a tree, links, pipes, times, rights, extended attributes, a
#   watch, temporary files and names, the room of a medium, a name's limits, the working folder
#   changed or asked, which paths resolve against) and std::filesystem, and Qt's classes that do
#   the same (QFile by its name, QDir's and QFileInfo's looks, hidden ones too, QTemporaryFile,
#   QLockFile, QSaveFile, QDirIterator, a file the system's standard folders are searched for, a
#   resource file registered by its path): the file layer, platform/journal;
# - another program started (a shell, QProcess) or a library loaded (QPluginLoader, QLibrary),
#   the system's opening of a link (QDesktopServices::openUrl), HTML that may name pictures to
#   load (setHtml), the account's settings (QSettings): no layer;
# - the system's or a library's error text (perror, strerror, err/warn, qErrnoWarning,
#   libzip's zip_strerror and zip_file_strerror, the loader's dlerror, a formatted C string that
#   may hold "%m"): no layer; the program's own words come from SystemFehlerGrund;
# - the data set's file table closed whole past DatensatzSchliessen, or made or ended past the
#   record layer's VlGlobal that holds it, and the data set closed with its folder kept held
#   (DatensatzSchliessenImOrdner, for a change that loads it again at its end): the record layer.
# What no object asks the linker for stays with the spelling checks beside this one: a virtual
# member called through a reference or pointer (a QFile& asked for its size), a function inlined
# from a header, a close of one kept file by its number (Datensatzschliessen.cmake).
# PROBE: the libraries are a probe whose objects plant those calls: every object whose source
# begins with "// benannt" must be named, and nothing else.
cmake_minimum_required(VERSION 3.24)
if(NOT NM OR NOT BIBLIOTHEKEN OR NOT ARBEIT)
  message(FATAL_ERROR "NM, BIBLIOTHEKEN and ARBEIT are required")
endif()

# kind|owning libraries (a regular expression; empty: none)|symbols (a regular expression on the
# demangled name)
set(arten
  "a file renamed past the checked rename that names a written file (GeschriebenesEinsetzen)|^velto_journal/Datenordner[.]cpp[.]o$|^(rename|renameat|renameat2)$|^(QFile::rename|QDir::rename|QFileDevice::rename)\\(|^std::filesystem::(__cxx11::)?rename\\(|^velto::(PlatzUmbenennen|PfadUmbenennen|UmbenennenIn)\\("
  "a file by its path (C library)|^velto_journal$|^(open|open64|openat|openat64|openat2|creat|creat64|fopen|fopen64|freopen|freopen64|rename|renameat|renameat2|unlink|unlinkat|rmdir|remove|stat|stat64|lstat|lstat64|fstatat|fstatat64|statx|__xstat|__xstat64|__lxstat|__lxstat64|__fxstatat|__fxstatat64|access|faccessat|euidaccess|eaccess|readlink|readlinkat|realpath|canonicalize_file_name|opendir|scandir|scandir64|nftw|nftw64|ftw|glob|glob64|link|linkat|symlink|symlinkat|mkfifo|mkfifoat|mknod|mknodat|utimensat|utimes|utime|futimesat|lutimes|chmod|fchmodat|chown|lchown|fchownat|truncate|truncate64|chdir|pathconf|mkdir|mkdirat|mktemp|mkstemp|mkstemp64|mkostemp|mkostemp64|mkstemps|mkdtemp|tmpfile|tmpfile64|tmpnam|tmpnam_r|tempnam|statfs|statfs64|statvfs|statvfs64|syscall|inotify_add_watch|fanotify_mark|fts_open|getxattr|lgetxattr|setxattr|lsetxattr|listxattr|llistxattr|removexattr|lremovexattr)$"
  "a file by its path (std::filesystem)|^velto_journal$|^std::filesystem::(__cxx11::)?(exists|status|symlink_status|file_size|hard_link_count|last_write_time|permissions|canonical|weakly_canonical|read_symlink|equivalent|remove|remove_all|rename|resize_file|copy|copy_file|copy_symlink|create_symlink|create_directory_symlink|create_hard_link|create_directory|create_directories|temp_directory_path|current_path|space|is_empty|directory_iterator::|recursive_directory_iterator::)"
  "a file by its path (Qt)|^velto_journal$|^(QFile::QFile\\(QString const&|QFile::(setFileName|exists|remove|rename|copy|link|resize|setPermissions|permissions|symLinkTarget|moveToTrash)\\(|QFile::open\\(QFlags<|QFileDevice::setPermissions|QDir::(entryList|entryInfoList|exists|mkdir|mkpath|rmdir|rmpath|remove|rename|removeRecursively|count|isEmpty|canonicalPath|refresh|isReadable|cd|cdUp|setCurrent|makeAbsolute)\\(|QDirIterator::QDirIterator|QDirListing::QDirListing|QFileInfo::(exists|size|isFile|isDir|isSymLink|isSymbolicLink|isHidden|isReadable|isWritable|isExecutable|lastModified|lastRead|birthTime|metadataChangeTime|fileTime|permission|permissions|owner|ownerId|group|groupId|canonicalFilePath|canonicalPath|symLinkTarget|readSymLink|junctionTarget|isJunction|isShortcut|isAlias|isBundle|refresh|stat)\\(|QStandardPaths::(locate|locateAll)\\(|QTemporaryFile::|QTemporaryDir::|QLockFile::|QSaveFile::QSaveFile|QStorageInfo::|QFileSystemWatcher::|QImageReader::QImageReader\\(QString|QImageWriter::QImageWriter\\(QString|QResource::(registerResource|unregisterResource)\\(QString)"
  "another program, a library loaded, a link opened by the system, the account's settings|^$|^(popen|system|execl|execlp|execle|execv|execve|execvp|execvpe|fexecve|posix_spawn|posix_spawnp|fork|vfork|dlopen|dlmopen|QProcess::|QPluginLoader::|QLibrary::|QDesktopServices::openUrl|QSettings::QSettings)"
  "HTML that may load pictures by their paths|^$|^(QTextDocument::setHtml|QTextDocumentFragment::fromHtml|QTextEdit::setHtml|QTextEdit::insertHtml|QTextBrowser::setSource|QTextCursor::insertHtml)\\("
  "an error text of the system or a library|^$|^(perror|strerror|strerror_r|__xpg_strerror_r|strerror_l|strerrordesc_np|strerrorname_np|err|errx|verr|verrx|warn|warnx|vwarn|vwarnx|error|error_at_line|asprintf|vasprintf|__asprintf_chk|__vasprintf_chk|syslog|vsyslog|__syslog_chk|zip_strerror|zip_file_strerror|zip_error_strerror|qErrnoWarning|qt_error_string|dlerror)($|\\()"
  "the data set's file table closed, made or ended past DatensatzSchliessen and VlGlobal|^velto_records$|^velto::DateiTabelle::(alleSchliessen\\(|DateiTabelle\\(|~DateiTabelle\\()"
  "the data set closed with its folder kept held, past the record layer|^velto_records$|^velto::DatensatzSchliessenImOrdner\\("
)

# library|object (as the archive names it)|the symbol: a C function's whole name, or how a C++ name
# begins|why
set(erlaubt
  "velto_journal|NeueDatei.cpp.o|renameat2|a new file made where the system makes none without a name, and a folder made under a side name, each put at its name only where nothing stands there (never replacing what stands)"
  "velto_journal|NeueDatei.cpp.o|renameat|the same on a file system that cannot rename without replacing, once it was seen that nothing stands at the name"
  "velto_journal|Dateizugriff.cpp.o|velto::PlatzUmbenennen(|the renames of a change's file access: a data file moved aside and back, a journal renamed, a kept copy made a backup (its new content goes to its name through einsetzenAm, GeschriebenesEinsetzen)"
  "velto_journal|Dateizugriff.cpp.o|velto::PfadUmbenennen(|the same by path, for a test's file access that knows paths only"
  "velto_journal|Dateizugriff.cpp.o|renameat|a file that stands moved into a folder opened for the action (umbenennenIn), never a written file put at its name"
  "velto_journal|Ausgabe.cpp.o|renameat2|an output moved into another output folder under its name, never replacing what stands there"
  "velto_journal|Kontoordner.cpp.o|renameat|the run's book of folders made, written anew in the account's own state folder, which no other account can write: nothing of the shared folders put at a name"
  "velto_zip|ZipArchiv.cpp.o|velto::PlatzUmbenennen(|the unpack's folder of this account moved into its target as it stands, then entered and checked to be that folder by device and node, each file in it goes to its name through the change (einsetzenAm)"
  "velto_reporttext|Bemerkungsdateien.cpp.o|velto::PfadUmbenennen(|a pupil's remark files renamed with his name: files that stand moved, nothing written put at a name"
  "velto_zip|ZipArchiv.cpp.o|QFile::QFile(QString const&|an unpacked file's device named for its messages and its time, opened on the descriptor NeueDateiOeffnen made"
  "velto_zip|ZipArchiv.cpp.o|QDir::entryList(|a packed file missing under its spelling found whatever its case, and the staging folder this unpack made listed"
  "velto_zip|ZipArchiv.cpp.o|unlinkat|the archive written under a name of its own removed where it fails, from the descriptor of the folder the packer was given opened (it is put at its name by the output layer, GeschriebenesEinsetzen)"
  "velto_printer_qt|QtLinePrinter.cpp.o|QSettings::QSettings(|the printer the program prints to, kept in the account's settings (no data file)"
  "velto_volumes|Volumes.cpp.o|QStorageInfo::|the mounted media, their kind, room and write protection"
  "velto_volumes|Volumes.cpp.o|QFile::remove(|the probe file made new on a medium to tell it writable"
  "velto_volumes|Volumes.cpp.o|QFileInfo::exists(|the system's folder of a device"
  "velto_volumes|Volumes.cpp.o|QFileInfo::canonicalFilePath(|a device and its system folder, files of the system"
  "velto_volumes|Volumes.cpp.o|QFileInfo::isDir(|a medium's folder"
  "velto_spell|Spell.cpp.o|QTemporaryFile::|the dictionary's rules without their n-gram suggestions, copied into the account's temporary folder for the spelling library, which opens its files by their paths"
  "velto_spell|Spell.cpp.o|QFile::QFile(QString const&|the installed dictionary's rules, read to be copied"
  "velto_spell|Spell.cpp.o|QFile::open(QFlags<|the installed dictionary's rules, read to be copied"
  "velto_spell|Spell.cpp.o|QFileInfo::is|whether the installed dictionary is there and readable"
  "velto_spell|Spell.cpp.o|QFileInfo::exists(|the installed dictionary"
  "velto_records_dienste|DruckEinst.cpp.o|QFileInfo::|after a write of the print settings was refused: whether to name the file or its folder as read-only, and whether the program's folder may be written - nothing opened by it"
  "velto_records_dienste|Mehrplatz.cpp.o|QFile::QFile(QString const&|the system's own process and boot files under /proc, read for whether a holder still runs - no file of the data folder, whose bookkeeping files are reached from the folder its set holds"
  "velto_records_dienste|Mehrplatz.cpp.o|QFile::open(QFlags<|the system's own process and boot files under /proc, opened for reading"
  "velto_shell|Start.cpp.o|QDir::entryInfoList(|the folders beside the program's that hold a data set, offered to the user"
  "velto_shell|Sicherung.cpp.o|QDir::entryInfoList(|the backups in their folder to choose the newest, and the data folder's files a restore leaves out"
  "velto_shell|Sicherung.cpp.o|QFileInfo::|a backup archive looked at to choose the newest (a link never taken, each read through the plain-file reader), whether the data folder can be reached again, a journal's link"
  "velto_shell|Sicherung.cpp.o|linkat|the second names of the data files in the backup's state, made from the folders' descriptors, no link followed"
  "velto_shell|EinzelInstanz.cpp.o|QLockFile::|the single instance's lock in the account's temporary folder"
  "velto_wartung|Bausteintextdatei.cpp.o|QFile::exists(|the file the user chose to write the text modules into"
  "velto_menue|Datendateiwechsel.cpp.o|QFileInfo::isDir(|the folder a file dialog opens in"
  "velto_editor_ui|TxWord.cpp.o|QFileInfo::exists(|the file the user chose to save as"
  "velto_transport|Transportnamen.cpp.o|QFileInfo::exists(|a free name for the folder beside the data folder that keeps the old data of a restore"
  "velto_transport|Transportnamen.cpp.o|QDir::entryInfoList(|whether a folder the user chose holds another data set's files (not empty ones) before a restore writes into it"
  "velto_transport|Transportnamen.cpp.o|QFileInfo::size(|whether a folder the user chose holds another data set's files (not empty ones) before a restore writes into it"
  "velto_transport|Laufwerke.cpp.o|QFileInfo::is|a medium's or a folder's presence the user chose, and whether it can be read"
  "velto_transport|Transport.cpp.o|QDirIterator::QDirIterator(|the documents' folder the user chose to copy, every entry named for what it is and read through the plain-file reader"
  "velto_transport|Transport.cpp.o|QFileInfo::|archives and folders the user chose or the medium holds: whether they are there, their times, the sizes of a backup's own copies for the room it needs, whether the program's folder may be written"
  "velto_transport|Transport.cpp.o|QDir::entryInfoList(|the files of a folder the user chose or of a medium, each read through the plain-file reader"
  "velto_transport|Transportgruende.cpp.o|QFileInfo::isDir(|whether the folder files could not be written into is there, to name what failed"
  "velto_transport|Transport.cpp.o|access|whether the folder a restore writes into lies on a medium that is write-protected"
  "velto_transport|Klassenauszug.cpp.o|velto::DateiTabelle::|the other data set's state of its own (VlGlobal) the export compares with"
  "velto_transport|Klassenauszug.cpp.o|QFileInfo::canonicalFilePath(|two folders compared as the system resolves them, nothing opened by it"
  "velto_transport|Klasseneinlesen.cpp.o|QDir::entry|the read-back's own work folders and their files, and an archive's unpacked files, each read through the plain-file reader"
  "velto_transport|Klasseneinlesen.cpp.o|QFileInfo::isFile(|whether the archive the user chose is a file"
  "velto_transport|Klasseneinlesen.cpp.o|velto::DatensatzSchliessenImOrdner(|the read-back replaces the data set's files as one change, reached from the data folder its load holds, and loads the set again at its end"
  "velto_transport|Transport.cpp.o|velto::DatensatzSchliessenImOrdner(|a pack, restore or document copy closes the set's files and loads it again from the folder held as it leaves"
  "velto_menue|Menuebefehle.cpp.o|velto::DatensatzSchliessenImOrdner(|Erfassen loads the set again from the folder held"
  "velto_menue|Datendateiwechsel.cpp.o|velto::DatensatzSchliessenImOrdner(|a cancelled change of the data file loads the set again from the folder held"
  "velto_wartung|Reorganisation.cpp.o|velto::DatensatzSchliessenImOrdner(|the class reorganisation loads the set it rewrote again from the folder held"
  "velto_transport|Schuelerstand.cpp.o|velto::DateiTabelle::|the state of its own (VlGlobal) that reads the archive's text modules"
  "velto_transport_ui|OrdnerWahl.cpp.o|QFileInfo::is|the nearest folder of the user's choice that is there, and whether the medium can be read"
  "velto_transport_ui|Klassenfenster.cpp.o|QFileInfo::is|whether the medium or the archive the user chose is there"
  "velto_app|Hauptmenue.cpp.o|QProcess::|the system's file manager started on a folder the user asks to see"
  "velto_app|Hauptmenue.cpp.o|QFileInfo::|the program folder's print settings marked read-only"
)

if(PROBE)
  set(erlaubt "")
endif()

file(STRINGS "${BIBLIOTHEKEN}" bibliotheken)
set(archive "")
foreach(b IN LISTS bibliotheken)
  string(REPLACE "|" ";" t "${b}")
  list(GET t 1 datei)
  list(APPEND archive "${datei}")
endforeach()
file(MAKE_DIRECTORY "${ARBEIT}")
# One run of nm over every archive: "<archive>:<object>: U <symbol>" a line.
execute_process(COMMAND "${NM}" -A -u -C ${archive} OUTPUT_FILE "${ARBEIT}/symbole.txt" RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "nm failed (${r})")
endif()
file(STRINGS "${ARBEIT}/symbole.txt" zeilen REGEX " U ")

set(fehler "")
set(gebraucht "")
set(genannt "")
set(n 0)
foreach(z IN LISTS zeilen)
  if(NOT z MATCHES "^([^:]+):([^:]+): +U (.*)$")
    continue()
  endif()
  set(datei "${CMAKE_MATCH_1}")
  set(objekt "${CMAKE_MATCH_2}")
  set(symbol "${CMAKE_MATCH_3}")
  set(art "")
  foreach(a IN LISTS arten)
    string(REGEX MATCH "^([^|]*)\\|([^|]*)\\|(.*)$" _ "${a}")
    set(a_art "${CMAKE_MATCH_1}")
    set(a_eigner "${CMAKE_MATCH_2}")
    if(symbol MATCHES "${CMAKE_MATCH_3}")
      set(art "${a_art}")
      set(eigner "${a_eigner}")
      break()
    endif()
  endforeach()
  if(art STREQUAL "")
    continue()
  endif()
  # Whose object it is.
  set(bibliothek "")
  foreach(b IN LISTS bibliotheken)
    string(REPLACE "|" ";" t "${b}")
    list(GET t 1 d)
    if(d STREQUAL datei)
      list(GET t 0 bibliothek)
      list(GET t 2 ordner)
      break()
    endif()
  endforeach()
  if(NOT eigner STREQUAL "" AND (bibliothek MATCHES "${eigner}" OR "${bibliothek}/${objekt}" MATCHES "${eigner}"))
    continue()
  endif()
  math(EXPR n "${n} + 1")
  set(treffer -1)
  set(i 0)
  foreach(e IN LISTS erlaubt)
    string(REPLACE "|" ";" t "${e}")
    list(GET t 0 eb)
    list(GET t 1 eo)
    list(GET t 2 ea)
    # A C function by its whole name, any other by how its name begins.
    string(FIND "${symbol}" "${ea}" pos)
    if(ea MATCHES "^[A-Za-z0-9_]+$" AND NOT symbol STREQUAL ea)
      set(pos -1)
    endif()
    if(eb STREQUAL bibliothek AND eo STREQUAL objekt AND pos EQUAL 0)
      set(treffer ${i})
      break()
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  if(treffer EQUAL -1)
    string(REGEX REPLACE "\\.o$" "" quelle "${objekt}")
    string(APPEND fehler "\n  ${ordner}/${quelle} (${bibliothek}): ${symbol} -- ${art}")
    list(APPEND genannt "${ordner}/${quelle}")
  else()
    list(APPEND gebraucht ${treffer})
  endif()
endforeach()

if(PROBE)
  # Every probe source that begins with "// benannt" named (at that line), and no other.
  set(quellen "")
  foreach(b IN LISTS bibliotheken)
    string(REPLACE "|" ";" t "${b}")
    list(GET t 2 ordner)
    file(GLOB q RELATIVE "${PROBE_QUELLEN}" "${PROBE_QUELLEN}/${ordner}/*.cpp")
    list(APPEND quellen ${q})
  endforeach()
  list(REMOVE_DUPLICATES genannt)
  list(TRANSFORM genannt APPEND ":1")
  message(STATUS "named:${fehler}")
  set(VELTO_SOURCE_DIR "${PROBE_QUELLEN}")
  include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
  velto_probe_vergleichen("${genannt}" "${quellen}")
  return()
endif()

include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_unbenutzt(weg "${erlaubt}" "${gebraucht}" "|")
if(fehler OR weg)
  message(FATAL_ERROR "calls asked of the linker past the layer that owns them:${fehler}${weg}")
endif()
list(LENGTH bibliotheken b)
message(STATUS "${b} libraries: ${n} calls past their layer's own, each allowed with its reason")
