# Every file of a data folder is opened, renamed, removed and asked about from its folder's
# descriptor, by the platform's file layer alone (platform/journal: Datenordner.h, DateiLesen.h,
# NeueDatei.h, Journal.h's Dateizugriff, Ausgabe.h, OrdnerNamen.h), so that what is decided about
# a file is decided on what is acted on and no link put at a name meanwhile is followed:
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Namenszugriffe.cmake
# What is called is looked at, statement by statement, however it is written, in the product
# code outside that layer: an open by a path (open(2), openat(2), creat(2), the system call,
# fopen, freopen); a rename (rename(2), renameat(2), QFile::rename, a QFile's or QDir's rename,
# std::filesystem's); a removal (unlink(2), unlinkat(2), rmdir(2), remove(3), QFile::remove, a
# QFile's remove(), a QDir's remove and rmdir, removeRecursively, std::filesystem's); and a look
# at what stands at a name (stat(2), lstat(2), fstatat(2), statx(2), access(2), faccessat(2),
# readlink(2), realpath(3), QFile::exists, QFileInfo::exists, exists(), a QFileInfo's or QFile's
# questions of kind, link, rights, owner, times and size, std::filesystem's). An open's or a
# look's descriptor (fstat, a Qt device opened on a descriptor) names no path. The allow-list
# names each place where such a call is right (a file of the system, of the program's own
# folder, a removable medium, the account's temporary folder, a folder the user chose), with
# why; an entry that matches no statement any more fails too. Tests, benchmarks, fuzz targets,
# build-time tools and build folders are not product code. PROBE: a tree of planted calls,
# checked without the allow-list against the lines it marks "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()

# file#piece of the statement (no semicolon)#why, the first entry that matches a statement
# allowing it
set(erlaubt
  "shell/Sicherung.cpp#isSymLink()#a backup archive or the list of them looked at to choose the newest: a link is never taken, each is read through the plain-file reader"
  "shell/Sicherung.cpp#fi.isDir() && fi.isReadable()#whether the data folder (on a medium) can be reached again"
  "shell/Sicherung.cpp#QFileInfo(archiv).lastModified()#the time of a backup archive for the user's message"
  "transport/Transport.cpp#!QFileInfo(ort.ordner).isDir()#whether the folder the user chose for archives is there"
  "transport/Transport.cpp#fi.lastModified()#the time of an archive on the medium or in the folder the user chose"
  "transport/Transport.cpp#QFileInfo::exists(archivPfad)#whether an archive the user chose is there"
  "transport/Transportgruende.cpp#QFileInfo(o).isDir()#whether the folder files could not be written into is there, to name what failed"
  "transport/Transport.cpp#QFileInfo(kopie).size()#the sizes of a backup's own copies, to tell the room it needs"
  "transport/Transport.cpp#QFileInfo(archivPfad).isFile()#whether an archive the user chose is a file"
  "transport/Transport.cpp#prg.isDir() && prg.isWritable()#whether the program's folder may be written"
  "transport/Transport.cpp#QFileInfo(ordner).isDir()) continue#whether a folder offered to the user is there"
  "transport/Transport.cpp#QFileInfo(quelle).isDir()#whether the folder the user chose is there"
  "transport/Transport.cpp#QFileInfo(ziel).isDir() && ::access(#whether the folder a restore writes into lies on a medium that is write-protected"
  "transport/Transportnamen.cpp#QFileInfo::exists(pfad)#a free name for the folder beside the data folder that keeps the old data of a restore (made new after)"
  "transport/Klassenauszug.cpp#fi.canonicalFilePath()#two folders compared as the system resolves them, nothing opened by it"
  "transport/Klasseneinlesen.cpp#QFileInfo(archivPfad).isFile()#whether the archive the user chose is a file"
  "transport/Laufwerke.cpp#isDir()#a medium's or a folder's presence the user chose"
  "transport/ui/Klassenfenster.cpp#QFileInfo(lw).isDir()#whether the medium the user chose is there"
  "transport/ui/Klassenfenster.cpp#QFileInfo(pfad).isFile()#whether the archive the user chose is a file"
  "transport/ui/OrdnerWahl.cpp#QFileInfo(pfad).isDir()#the nearest folder of the user's choice that is there"
  "transport/ui/OrdnerWahl.cpp#QFileInfo(wurzel).isReadable()#whether the medium the user chose can be read"
  "platform/zip/ZipArchiv.cpp#ordner.fd()#the archive's probe removed in the folder the archive is written to, from that folder's descriptor as it was opened (the packer's write source)"
  "platform/zip/ZipArchiv.cpp#lauf->offen().fd()#the archive being written removed where it fails, in the run's own folder it is written in, from that folder's descriptor (it takes its name through GeschriebenesEinsetzen)"
  "platform/volumes/Volumes.cpp#canonicalFilePath()#a device and its system folder, files of the system"
  "platform/volumes/Volumes.cpp#QFileInfo::exists(sysPath#the system's folder of a device"
  "platform/volumes/Volumes.cpp#isDir()#a medium's folder"
  "platform/volumes/Volumes.cpp#QFile::remove(probe)#the probe file made new on a medium to tell it writable"
  "platform/spell/Spell.cpp#isFile()#the installed dictionary"
  "platform/spell/Spell.cpp#exists()#the installed dictionary"
  "platform/zip/ZipArchiv.cpp#PlatzUmbenennen(Ordnerplatz(d->entpackOben, name), Ordnerplatz(e.ziel, name))#the unpack's folder of this account moved into its target as it stands, from both folders' descriptors, then entered and checked to be that folder by device and node"
  "reporttext/Bemerkungsdateien.cpp#PfadUmbenennen(von, nach)#a pupil's remark files renamed with his name: files that stand moved from their folder's descriptor, nothing written put at a name"
  "records/dienste/DruckEinst.cpp#datei.exists() && !datei.isWritable()#after a write of the print settings was refused: whether to name the file as read-only, nothing opened by it"
  "records/dienste/DruckEinst.cpp#!ordner.exists() || !ordner.isWritable()#after a write of the print settings was refused: whether to name the folder as read-only, nothing opened by it"
  "records/dienste/DruckEinst.cpp#prg.isDir() && prg.isWritable()#whether the program's folder may be written"
  "app/Hauptmenue.cpp#fi.exists() && !fi.isSymLink() && (!(fi.permissions()#the program folder's print settings marked read-only"
  "editor/ui/TxWord.cpp#QFileInfo::exists(datei)#the file the user chose to save as"
  "shell/wartung/Bausteintextdatei.cpp#QFile::exists(#the file the user chose to write the text modules into"
  "shell/menue/Datendateiwechsel.cpp#QFileInfo(dialogOrdner).isDir()#the folder a file dialog opens in"
)

if(PROBE)
  set(erlaubt "")
endif()

# A call stands after the start of the statement, an operator, a bracket, "::" or "return"; a
# name after a type is a declaration (`QFile stat(...)`), no call.
set(vor "(^|::|[-(!=&|,?{+*/<>%]|[^A-Za-z0-9_]return) *")
set(nach "([^A-Za-z0-9_]|$)")
# Named wherever they stand in a statement.
set(m_immer
  # opens by a path
  "${vor}(open|open64|openat|openat64|openat2|creat|creat64|fopen|fopen64|freopen|freopen64) *[(]"
  "${vor}(SYS_open|SYS_openat|SYS_openat2|SYS_creat|SYS_rename|SYS_renameat|SYS_renameat2|SYS_unlink|SYS_unlinkat|SYS_rmdir|SYS_stat|SYS_lstat|SYS_newfstatat|SYS_statx|SYS_access|SYS_faccessat|SYS_faccessat2|SYS_readlink|SYS_readlinkat)${nach}"
  # renames
  "${vor}(rename|renameat|renameat2) *[(]"
  "(QFile|QDir|QFileDevice)::rename${nach}"
  "(QFile|QDir) *[({][^;]*[)}] *(\\.|->) *rename *[(]"
  "filesystem::rename${nach}"
  # the file layer's plain renames and a file access's: a written file goes to its name through
  # the one checked rename (GeschriebenesEinsetzen, Dateizugriff::einsetzenAm) alone
  "${vor}(PlatzUmbenennen|PfadUmbenennen|UmbenennenIn) *[(]"
  "(\\.|->) *(umbenennen|umbenennenAm|umbenennenIn) *[(]"
  # removals
  "${vor}(unlink|unlinkat|rmdir) *[(]"
  "${vor}remove *[(][^,]*[)]"
  "(QFile|QDir|QFileDevice)::(remove|rmdir|removeRecursively)${nach}"
  "(QFile|QDir) *[({][^;]*[)}] *(\\.|->) *(remove|rmdir|removeRecursively) *[(]"
  "(\\.|->) *(rmdir|removeRecursively) *[(]"
  "(\\.|->) *remove *[(] *[)]"
  "filesystem::(remove|remove_all)${nach}"
  # looks at what stands at a name
  "${vor}(stat|stat64|lstat|lstat64|fstatat|fstatat64|statx|access|faccessat|euidaccess|eaccess|readlink|readlinkat|realpath|canonicalize_file_name) *[(]"
  "(QFile|QFileInfo|QDir)::(exists|symLinkTarget|permissions|size)${nach}"
  "(\\.|->) *(exists|isSymLink|isSymbolicLink|isFile|isDir|isReadable|isWritable|isExecutable|symLinkTarget|canonicalFilePath|canonicalPath|lastModified|lastRead|birthTime|metadataChangeTime|fileTime|permissions|ownerId|groupId|owner|group|isJunction|isShortcut|isAlias|junctionTarget|readSymLink) *[(]"
  "QFileInfo *[({][^;]*[)}] *(\\.|->) *size *[(]"
  "filesystem::(exists|status|symlink_status|is_regular_file|is_directory|is_symlink|is_other|file_size|last_write_time|canonical|weakly_canonical|read_symlink|equivalent|hard_link_count)${nach}"
  # the data set's folder opened or listed by its path (it is held from its load on, and every
  # folder below it reached from it: Datenordner.h)
  "(QDir|QDirIterator) *[({][^;]*(DatPfad|datOrdner|datPfad)[^;]*[)}] *(\\.|->) *(entryList|entryInfoList|count|isEmpty|exists|refresh) *[(]"
  "(QDir|QDirIterator) +[A-Za-z_][A-Za-z0-9_]* *[({][^;]*(DatPfad|datOrdner|datPfad)"
  "QDirIterator *[({][^;]*(DatPfad|datOrdner|datPfad)"
  "${vor}(opendir|scandir|nftw|ftw) *[(][^;]*(DatPfad|datOrdner|datPfad)"
  # a folder opened for an action (OffenerOrdner) listed again by its path: it is listed from the
  # folder opened (OrdnerNamen.h), whatever stands at its name meanwhile
  "(QDir|QDirIterator) *[({][^;]*[.>]pfad *[(] *[)][^;]*[)}] *(\\.|->) *(entryList|entryInfoList|count|isEmpty) *[(]"
  "(QDir|QDirIterator) +[A-Za-z_][A-Za-z0-9_]* *[({][^;]*[.>]pfad *[(] *[)]"
  "${vor}(opendir|scandir|nftw|ftw) *[(][^;]*[.>]pfad *[(] *[)]"
  # a file or folder made in the data set's folder by the path forms of the writers: a folder
  # of the set is passed on opened (OffenerOrdner) and given with the name to the writers'
  # opened-folder forms (NeueDatei.h)
  "${vor}(NeueDateiOeffnen|NeueDateiSchreiben|DateiGanzErsetzen|OrdnerAnlegen|NeuerOrdner) *[(][^,;]*(DatPfad|datOrdner|datPfad)"
  # a folder made by its path and let go (OrdnerAnlegen, or a helper of its name such as one for
  # a folder of copies, with a path alone, or with its message):
  # a folder the program makes is made from its parent opened, or a folder the user chose opened
  # once for the action (OrdnerOeffnenOderAnlegen) and what goes into it made from that
  "${vor}[A-Za-z]*OrdnerAnlegen *[(][^,;]*(, *(&[A-Za-z_][A-Za-z0-9_.>-]*|fehler|nullptr) *)?[)]"
)
set(grob "DatPfad|pfad|datOrdner|datPfad|NeueDatei|DateiGanzErsetzen|OrdnerAnlegen|NeuerOrdner|open|creat|rename|mbenennen|unlink|rmdir|remove|stat|access|readlink|realpath|canonical|exists|SymLink|symLink|Symbolic|isFile|isDir|isReadable|isWritable|isExecutable|lastModified|lastRead|birthTime|metadataChangeTime|fileTime|permissions|ownerId|groupId|owner|group|Junction|Shortcut|Alias|QFileInfo|filesystem|SYS_")

include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME namen AUSSER "^tools/|/testing/|^platform/journal/" GROB "${grob}"
  OPTIONEN --texte-kuerzen IMMER ${m_immer}
  KOPF "files opened, renamed, removed or looked at by a path past the file layer (platform/journal/Datenordner.h)"
  ERFOLG "<gefunden> opens, renames, removals and looks by a path in the product code, each allowed with its reason")

# The sources of `alle` whose path `unter` matches (empty: every one) that spell `wort` at all.
function(velto_quellen_die_nennen ergebnis alle unter wort)
  set(out "")
  foreach(q IN LISTS alle)
    if(unter STREQUAL "" OR q MATCHES "${unter}")
      file(STRINGS "${VELTO_SOURCE_DIR}/${q}" treffer REGEX "${wort}")
      if(treffer)
        list(APPEND out "${q}")
      endif()
    endif()
  endforeach()
  set(${ergebnis} "${out}" PARENT_SCOPE)
endfunction()

# A path built from a descriptor (the system's "/proc/self/fd/<n>/..."), anywhere in the product
# code, the file layer included: a folder once opened is passed on opened (OffenerOrdner,
# Datenordner.h), never reached again through such a path. The uses left name the file or folder
# opened itself, no folder looked up below it: a file made without a name linked to its name
# through the link to that very file (an account that may not link any open file has no other
# way), and a folder's watch set on the folder opened (the system takes a watch by a path
# alone). String literals are read whole here, in the sources that spell it at all.
set(erlaubt
  "platform/journal/NeueDatei.cpp#\"/proc/self/fd/%d\", fd)#a new file made without a name linked to its name through its own descriptor's link"
  "platform/journal/NeueDatei.cpp#::access(\"/proc/self/fd\"#whether the system has /proc at all, where linking a file made without a name failed"
  "platform/journal/Sperre.cpp#\"/proc/self/fd/%d\", ohneNamen)#a lock file made without a name linked to its name through its own descriptor's link"
  "platform/journal/Datenordner.cpp#\"/proc/self/fd/%d\", fd)#where the held data folder stands now, read from its descriptor's link to name it in a message once its name leads elsewhere, nothing opened by it"
  "platform/journal/OrdnerNamen.cpp#\"/proc/self/fd/%d\", fd)#a folder's watch set on the folder opened through its own descriptor's link (the system takes a watch by a path alone), never on whatever stands at its name"
)
if(PROBE)
  set(erlaubt "")
endif()
velto_produktquellen(alle "^tools/|/testing/")
velto_quellen_die_nennen(quellen "${alle}" "" "proc/self/fd")
set(fehler "")
set(gebraucht "")
set(genannt "")
set(n 0)
if(quellen)
  velto_anweisungen("${ARBEIT}/deskriptorpfade.txt" "${quellen}")
  file(STRINGS "${ARBEIT}/deskriptorpfade.txt" zeilen REGEX "proc/self/fd")
  foreach(z IN LISTS zeilen)
    velto_anweisung_teilen(s "${z}")
    math(EXPR n "${n} + 1")
    velto_befund("${s_datei}" "${s_zeile}" "${s_text}")
  endforeach()
endif()
velto_befund_melden("paths built from a descriptor (/proc/self/fd) in the product code"
  "${n} paths built from a descriptor in the product code, each allowed with its reason")

# A folder removed by its path, in the file layer too: a folder the layer made or entered is
# removed from the folder above as that is reached, only while its name is still that folder
# (OrdnerSicherLeeren), or as the file access removes an empty folder (Dateizugriff::entfernen),
# never by a path walked again, which a link put on the way leads elsewhere. Read in the sources
# of the layer that spell "rmdir" at all (outside the layer the check above names it).
set(erlaubt "")
velto_quellen_die_nennen(quellen "${alle}" "^platform/journal/" "rmdir")
set(fehler "")
set(gebraucht "")
set(genannt "")
set(n 0)
set(m_ordnerweg
  "(QDir|QFileDevice)::(rmdir|removeRecursively)${nach}"
  "(\\.|->) *(rmdir|removeRecursively) *[(]"
  "${vor}rmdir *[(]"
  "filesystem::(remove|remove_all)${nach}"
)
if(quellen)
  velto_anweisungen("${ARBEIT}/ordnerweg.txt" "${quellen}" --texte-kuerzen)
  file(STRINGS "${ARBEIT}/ordnerweg.txt" zeilen REGEX "rmdir|removeRecursively|filesystem")
  foreach(z IN LISTS zeilen)
    velto_anweisung_teilen(s "${z}")
    foreach(m IN LISTS m_ordnerweg)
      if(s_text MATCHES "${m}")
        math(EXPR n "${n} + 1")
        velto_befund("${s_datei}" "${s_zeile}" "${s_text}")
        break()
      endif()
    endforeach()
  endforeach()
endif()
velto_befund_melden("folders removed by a path in the file layer (platform/journal)"
  "${n} folders removed by a path in the file layer")
