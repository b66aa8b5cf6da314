// Each statement below writes a file another way than through the writers that give it its rights;
// each is marked on its first line.
void pflanzen()
{
    QSaveFile ganz(pfad); // benannt
    f.open(QIODevice::WriteOnly); // benannt
    f.open(QIODeviceBase::ReadWrite | QIODeviceBase::Truncate); // benannt
    f.open(QFile::Append); // benannt
    const auto modus = WriteOnly; // benannt
    f.open(QIODevice::OpenMode(2)); // benannt
    QIODevice::OpenMode gemerkt{6}; // benannt
    f.open(static_cast<QIODevice::OpenModeFlag>(2)); // benannt
    std::ofstream aus(pfad); // benannt
    std::basic_ofstream<char> breit(pfad); // benannt
    std::fstream beides(pfad); // benannt
    std::filebuf puffer; // benannt
    FILE* c = fopen(pfad, "wb"); // benannt
    FILE* d = fopen(pfad, art); // benannt
    FILE* e = fdopen(fd, "a"); // benannt
    const int g = ::open(pfad, O_WRONLY | O_CREAT, 0600); // benannt
    const int h = open(pfad, flags | O_APPEND); // benannt
    const int i = openat(ordner, name, 0101, 0600); // benannt
    const int j = ::open(pfad, 1); // benannt
    const int k = creat(pfad, 0600); // benannt
    const int l = mkstemp(muster); // benannt
    QTemporaryFile zeitweilig(pfad); // benannt
    QFile::copy(von, nach); // benannt
    QFile(von).copy(nach); // benannt
    std::filesystem::copy_file(von, nach); // benannt
    bild.save(pfad); // benannt
    QImageWriter schreiber(pfad); // benannt
    QPdfWriter pdf(pfad); // benannt
    drucker.setOutputFileName(pfad); // benannt
    QSettings ini(pfad, QSettings::IniFormat); // benannt
    zip_t* za = zip_open(pfad, ZIP_CREATE, &err); // benannt
    f.open( // benannt
        QIODevice::WriteOnly);
    std::/* a stream */ofstream getrennt(pfad); // benannt
    const bool beide = f.open(fd, QIODevice::ReadOnly) && g.open(QIODevice::WriteOnly); // benannt
    FILE* m = fopen( // benannt
        pfad,
        "w");
    datei->copy(nach); // benannt
    f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner); // benannt
    f.open(QFileDevice::ReadWrite, QFile::ReadOwner); // benannt
    neu->open(QIODeviceBase::Append, rechte); // benannt
    QFile::resize(pfad, 0); // benannt
    ::truncate(pfad, 0); // benannt
    std::filesystem::resize_file(pfad, 0); // benannt
    fs::copy(von, nach); // benannt
    prozess.setStandardOutputFile(pfad); // benannt
    prozess.setStandardErrorFile(pfad, QIODevice::Append); // benannt
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ordner); // benannt
}
