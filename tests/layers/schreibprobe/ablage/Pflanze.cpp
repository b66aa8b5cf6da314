// Each line below writes a file another way than through the writers that give it its rights.
void pflanzen()
{
    QSaveFile ganz(pfad);
    f.open(QIODevice::WriteOnly);
    f.open(QIODeviceBase::ReadWrite | QIODeviceBase::Truncate);
    f.open(QFile::Append);
    const auto modus = WriteOnly;
    f.open(QIODevice::OpenMode(2));
    QIODevice::OpenMode gemerkt{6};
    f.open(static_cast<QIODevice::OpenModeFlag>(2));
    std::ofstream aus(pfad);
    std::basic_ofstream<char> breit(pfad);
    std::fstream beides(pfad);
    std::filebuf puffer;
    FILE* c = fopen(pfad, "wb");
    FILE* d = fopen(pfad, art);
    FILE* e = fdopen(fd, "a");
    const int g = ::open(pfad, O_WRONLY | O_CREAT, 0600);
    const int h = open(pfad, flags | O_APPEND);
    const int i = openat(ordner, name, 0101, 0600);
    const int j = ::open(pfad, 1);
    const int k = creat(pfad, 0600);
    const int l = mkstemp(muster);
    QTemporaryFile zeitweilig(pfad);
    QFile::copy(von, nach);
    QFile(von).copy(nach);
    std::filesystem::copy_file(von, nach);
    bild.save(pfad);
    QImageWriter schreiber(pfad);
    QPdfWriter pdf(pfad);
    drucker.setOutputFileName(pfad);
    QSettings ini(pfad, QSettings::IniFormat);
    zip_t* za = zip_open(pfad, ZIP_CREATE, &err);
}
