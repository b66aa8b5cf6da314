# Every file the product code reads is opened by the one plain-file reader
# (platform/journal/DateiLesen.h: never waiting, plain files only, bounded by its kind):
#   cmake -DVELTO_SOURCE_DIR=<source> -DANWEISUNGEN=<statement splitter> -DARBEIT=<folder>
#         [-DPROBE=ON] -P Leseoeffnungen.cmake
# What is called is looked at, statement by statement, however it is written: an open of a Qt
# device (QFile, QSaveFile, QTemporaryFile, QBuffer...) with any mode but a written-out writing
# one (a mode in a variable, OpenMode(...), QIODeviceBase::ReadOnly, no mode at all), the C++
# file streams of every spelling (std::ifstream, std::basic_ifstream, std::fstream, a filebuf),
# fopen and freopen but for writing, open(2) and openat(2) (and the system call) with flags other
# than written-out writing ones, a folder's or a path handle's (O_DIRECTORY or O_PATH among the
# call's own flags), libzip's open of an archive and of a file source by its path, Qt's image,
# picture, icon and settings classes made from a path and their load(), the image and movie
# readers, a copy of a file (QFile::copy, a QFile's copy(), std::filesystem's copies), the
# MIME look-up of a file's content and a font added from a file. An open of a descriptor
# (`f.open(fd, QIODevice::ReadOnly, ...)`) opens no file by its name; an open with the rights a
# new file gets (`f.open(QIODevice::ReadWrite | QIODevice::NewOnly, rechte)`) opens one by its
# name and is judged by its mode. The allow-list names each
# place where such a call is right, with why; an entry that matches no statement any more fails
# too, so the list stays as small as it is. The reader itself (DateiLesen.cpp, and beneath it
# the opens from a folder's descriptor, Datenordner.cpp), tests,
# benchmarks, fuzz targets, build-time tools and build folders are not checked. PROBE: a tree of
# planted files, checked without the allow-list against the lines it marks "// benannt".
cmake_minimum_required(VERSION 3.24)
if(NOT VELTO_SOURCE_DIR OR NOT ARBEIT)
  message(FATAL_ERROR "VELTO_SOURCE_DIR and ARBEIT are required")
endif()

# file#piece of the statement (no semicolon)#why
set(erlaubt
  "platform/journal/Fehlertexte.cpp#const int fd = ::open(QFile::encodeName(pfad).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)#asks the system why a file cannot be read, reads nothing"
  "platform/journal/NeueDatei.cpp#const int fd = p ? ::openat(p.ordner(), p.name(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK) : -1#gives a file the program made its rights, reads nothing"
  "platform/journal/NeueDatei.cpp#::openat(p.ordner(), \"...\", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666)#a new file of the program, made without a name, written before it has one"
  "platform/journal/NeueDatei.cpp#fd = ::openat(p.ordner(), werdend.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666)#a new file of the program made under the name of a file being made, written before it has its own"
  "platform/journal/Sperre.cpp#const int ohneNamen = ::openat(ordnerFd, \"...\", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600)#the system lock's own file, made new without a name, never read"
  "platform/journal/Sperre.cpp#const int fd = ::openat(ordnerFd, p, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)#the system lock's own file, made new"
  "platform/journal/Sperre.cpp#fd = ::openat(ordnerFd, p, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#the system lock's own file, locked, never read"
  "platform/journal/Sperre.cpp#const int fd = ::openat(o, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#a lock file tested for its lock, never read"
  "platform/journal/Kontoordner.cpp#fd = ::openat(ordner, name.constData(), art | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600)#a file of the account's own state folder (its runs' books, the leftovers it named), this account's alone (0600), outside every data folder, never through a link, read within its bound"
  "platform/journal/Ausgabe.cpp#const int fd = ::openat(m_offen.fd(), roh(name).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)#an output folder's file, never through a link, checked a plain file by its descriptor"
  "records/dienste/Mehrplatz.cpp#if (pid <= 0 || !stat.open(QIODevice::ReadOnly) || !system.open(QIODevice::ReadOnly))#the kernel's own files in /proc"
  "records/dienste/Mehrplatz.cpp#return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).trimmed() : QString()#the kernel's own file in /proc"
  "records/dienste/Mehrplatz.cpp#if (!stat.open(QIODevice::ReadOnly))#the kernel's own file in /proc"
  "platform/spell/Spell.cpp#if (!f.open(QIODevice::ReadOnly))#the installed dictionary, which hunspell reads by its path as well"
  "platform/spell/Spell.cpp#if (kopie.open() && kopie.write(aff) == aff.size() && kopie.flush())#a temporary file made new and written, which hunspell reads as the dictionary's"
  "platform/richtext/Images.cpp#buffer.open(QIODevice::ReadOnly)#bytes in memory"
  "platform/richtext/Images.cpp#QImageReader reader(&buffer)#bytes in memory"
  "platform/richtext/PdfDevice.cpp#image.copy(source)#a part of a picture in memory"
  "app/Programm.cpp#if (!t->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral(\"...\")#Qt's own translations, installed with Qt"
)
if(PROBE)
  set(erlaubt "")
endif()

set(wort "[A-Za-z_][A-Za-z0-9_]*")
set(vor "(^|[^A-Za-z0-9_])")
# The calls and types looked at (a call's pattern ends at its "(" or "{").
set(m_geraet "(\\.|->) *open *\\(")
set(m_posix "(^|[^A-Za-z0-9_.>])(open|open64|__open_2|openat|openat64|openat2|__openat_2) *\\(")
set(m_c "${vor}(fopen|fopen64|freopen|freopen64) *\\(")
set(m_bild "(^|[^A-Za-z0-9_:])(QImage|QPixmap|QBitmap|QIcon|QPicture)( +${wort})? *[({]")
set(m_einstellungen "(^|[^A-Za-z0-9_:])QSettings( +${wort})? *[({]")
set(m_laden "(\\.|->) *load *\\(")
set(m_kopie "(\\.|->) *copy *\\(")
set(m_mime "${vor}mimeTypeForFile *\\(")
# Named at all: each is a read by a path, or the type of a reader.
set(m_immer
  "${vor}(std::)?(basic_ifstream|basic_fstream|basic_filebuf|ifstream|fstream|wifstream|wfstream|filebuf|wfilebuf)([^A-Za-z0-9_]|$)"
  "${vor}(QImageReader|QMovie|QSvgRenderer|QPdfDocument)([^A-Za-z0-9_]|$)"
  "(QImage|QPixmap|QBitmap|QPicture|QTranslator|QSvgRenderer|QMovie)::load([^A-Za-z0-9_]|$)"
  "(QFile|QSaveFile|QTemporaryFile|QFileDevice)::copy([^A-Za-z0-9_]|$)"
  "${vor}(copy_file|filesystem::copy|fs::copy) *\\("
  "${vor}(zip_open|zip_source_file|zip_source_file_create) *\\("
  "${vor}(SYS_open|SYS_openat|SYS_openat2)([^A-Za-z0-9_]|$)"
  "QSettings::setPath"
  "addApplicationFont *\\("
)
# The statements worth a closer look (one expression holds no more than nine groups).
set(grob "open|load|copy|fstream|filebuf|QImage|QPixmap|QBitmap|QIcon|QPicture|QSettings|QMovie|QSvgRenderer|QPdfDocument|zip_|SYS_open|mimeTypeForFile|addApplicationFont")

# A parameter list's first entry ("const QImage& bild"): a declaration, no call.
set(deklaration "^(const +)?[A-Za-z_][A-Za-z0-9_:<>]*( *[&*]+ *| +)[A-Za-z_][A-Za-z0-9_]*( *=.*)?$")
set(literal "^(QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8|u8?|L)?\\(? *\"")

# Whether the call at `stelle` of `text`, of kind `art`, reads a file: `${ergebnis}` TRUE/FALSE.
function(liest ergebnis art text stelle)
  velto_argumente(a "${text}" ${stelle})
  list(LENGTH a n)
  set(ja TRUE)
  if(art STREQUAL "geraet")
    velto_deskriptor_oeffnung(deskriptor "${a}")
    if(deskriptor)
      set(ja FALSE)
    elseif(n EQUAL 1 OR n EQUAL 2)
      # The mode, alone or with the rights a new file is made with: nothing but written-out
      # writing modes, one of them writing.
      list(GET a 0 modus)
      string(REGEX REPLACE "(${velto_qtgeraet}(::OpenModeFlag)?::)?(WriteOnly|Append|Truncate|NewOnly|ExistingOnly|Text|Unbuffered)" "" rest "${modus}")
      string(REGEX REPLACE "[ |]" "" rest "${rest}")
      if(rest STREQUAL "" AND modus MATCHES "WriteOnly|Append")
        set(ja FALSE)
      endif()
    endif()
  elseif(art STREQUAL "posix")
    string(SUBSTRING "${text}" 0 ${stelle} kopf)
    set(i 1)
    if(kopf MATCHES "openat[0-9_]* *$")
      set(i 2)
    endif()
    if(n GREATER i)
      list(GET a ${i} flags)
      # The flags written out: a folder's or a path handle's, or writing only.
      if(flags MATCHES "^[A-Z0-9_ |()]+$")
        if(flags MATCHES "O_DIRECTORY|O_PATH")
          set(ja FALSE)
        elseif(flags MATCHES "O_WRONLY" AND NOT flags MATCHES "O_RDONLY|O_RDWR")
          set(ja FALSE)
        endif()
      endif()
    endif()
  elseif(art STREQUAL "c")
    if(n GREATER 1)
      list(GET a 1 modus)
      if(modus MATCHES "^\"[wa][a-zA-Z]*\"$" AND NOT modus MATCHES "\\+")
        set(ja FALSE)
      endif()
    endif()
  elseif(art STREQUAL "bild")
    set(ja FALSE)
    if(n GREATER 0)
      list(GET a 0 erstes)
      set(ja TRUE)
      if(erstes MATCHES "${deklaration}" OR a MATCHES "Format_")
        set(ja FALSE) # a parameter list, or an image made by its size and format
      elseif(n EQUAL 2 AND a MATCHES "^[0-9]+;[0-9]+$")
        set(ja FALSE) # made by its size
      elseif(n EQUAL 1 AND erstes MATCHES "${literal}:/")
        set(ja FALSE) # a resource inside the program
      endif()
    endif()
  elseif(art STREQUAL "einstellungen")
    set(ja FALSE)
    if(n GREATER 0)
      list(GET a 0 erstes)
      set(ja TRUE)
      if(erstes MATCHES "${deklaration}")
        set(ja FALSE)
      elseif(n EQUAL 2)
        list(GET a 1 zweites)
        if(erstes MATCHES "${literal}" AND zweites MATCHES "${literal}")
          set(ja FALSE) # the account's own settings of an organisation's program
        endif()
      endif()
    endif()
  elseif(art STREQUAL "laden")
    if(n EQUAL 0 OR a MATCHES "memory_order")
      set(ja FALSE) # an atomic's value
    endif()
  elseif(art STREQUAL "kopie")
    if(n EQUAL 0)
      set(ja FALSE)
    endif()
  elseif(art STREQUAL "mime")
    if(a MATCHES "MatchExtension")
      set(ja FALSE)
    endif()
  endif()
  set(${ergebnis} ${ja} PARENT_SCOPE)
endfunction()

include("${CMAKE_CURRENT_LIST_DIR}/Produktcode.cmake")
velto_anweisungen_pruefen(NAME lesen AUSSER "^tools/|^platform/journal/(DateiLesen|Datenordner)[.]cpp$" GROB "${grob}"
  OPTIONEN --texte-kuerzen IMMER ${m_immer} ARTEN geraet posix c bild einstellungen laden kopie mime URTEIL liest
  KOPF "files opened for reading other than by the plain-file reader (platform/journal/DateiLesen.h)"
  ERFOLG "<gefunden> opens for reading in the product code, each allowed with its reason")
