// Writes through the writers that give a file its rights, and reads: none of them is named.
void richtig()
{
    DateiGanzErsetzen(ordner, name, inhalt, &fehler);
    const int fd = NeueDateiOeffnen(ordner, name, &fehler);
    // A descriptor from NeueDateiOeffnen may be opened for writing; only opens for writing by path
    // are named.
    f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
    f.open(QIODevice::ReadOnly);
    std::ifstream ein(pfad);
    FILE* c = fopen(pfad, "rb");
    const int g = ::open(pfad, O_RDONLY | O_CLOEXEC);
    // Mode 0 is read-only, unlike the mode 1 named in the planted file.
    const int h = ::open(pfad, 0);
    drucker.setOutputFileName(arbeit.arbeitsPfad());
    // An empty output name writes no file.
    drucker.setOutputFileName(QString());
    const QString wert = QSettings().value(schluessel).toString();
    maler.save();
    // f.open(QIODevice::WriteOnly) in a comment
    f.open(QIODevice::ReadOnly /* WriteOnly */);
    f.open(fd,
           QIODevice::WriteOnly | QIODevice::Append,
           QFileDevice::AutoCloseHandle);
    FILE* r = fopen(
        pfad, "r");
    const QString meldung = QStringLiteral("f.open(QIODevice::WriteOnly) in a message");
    text->copy();
    f.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle);
    datei.resize(0);
    ::ftruncate(fd, 0);
    // This is a string's truncate, not a file's.
    name.truncate(8);
    const auto teil = std::copy(von, bis, nach);
    // Output to the null device writes no file.
    prozess.setStandardOutputFile(QProcess::nullDevice());
}
