// Output files and their folders: a file replaced is whole until the new one stands; a move
// never replaces what stands at the new name; what is neither a file nor nothing at a name (a
// link, a folder, a pipe) is refused, never followed, opened or waited on; a link on the way
// down stops the way; a working file nothing was written into leaves nothing at its place.
#include "platform/journal/Ausgabe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace velto;

namespace {

void datei(const QString& pfad, const QByteArray& inhalt)
{
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(inhalt);
}

QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

} // namespace

TEST(Ausgabe, WasAnEinemNamenStehtEntscheidet)
{
    QTemporaryDir tmp;
    const QString basis = tmp.path() + QStringLiteral("/daten");
    const QString aussen = tmp.path() + QStringLiteral("/aussen");
    QDir().mkpath(basis + QStringLiteral("/ordner/alt"));
    QDir().mkpath(aussen);
    datei(aussen + QStringLiteral("/x"), "aussen");
    datei(basis + QStringLiteral("/ordner/datei"), "alt");
    datei(basis + QStringLiteral("/ordner/alt/datei"), "schon da");
    ASSERT_TRUE(QFile::link(aussen + QStringLiteral("/x"), basis + QStringLiteral("/ordner/link")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(basis + QStringLiteral("/ordner/pipe")).constData(), 0600), 0);
    QDir().mkpath(basis + QStringLiteral("/ordner/unterordner"));

    const AusgabeOrdner o = AusgabeOrdner::oeffnen(basis, QStringLiteral("ordner"), false);
    ASSERT_TRUE(o) << o.fehler().toStdString();
    struct Fall {
        const char* name;
        AusgabeArt art;
        bool schreibbar; // written, read, removed
    };
    for (const Fall& f : {Fall{"neu", AusgabeArt::Fehlt, true}, Fall{"datei", AusgabeArt::Datei, true},
                          Fall{"link", AusgabeArt::Verknuepfung, false}, Fall{"pipe", AusgabeArt::Anderes, false},
                          Fall{"unterordner", AusgabeArt::Ordner, false}}) {
        SCOPED_TRACE(f.name);
        const QString name = QString::fromLatin1(f.name);
        EXPECT_EQ(o.art(name), f.art);
        QByteArray inhalt;
        QString fehler;
        // Read without waiting on a pipe; nothing there is an empty list.
        EXPECT_EQ(o.lesen(name, &inhalt, &fehler), f.schreibbar) << fehler.toStdString();
        EXPECT_EQ(fehler.contains(QDir::toNativeSeparators(o.pfad() + name)), !f.schreibbar) << fehler.toStdString();
        fehler.clear();
        EXPECT_EQ(o.schreiben(name, "neu", &fehler), f.schreibbar);
        EXPECT_EQ(fehler.contains(QDir::toNativeSeparators(o.pfad() + name)), !f.schreibbar) << fehler.toStdString();
        if (f.schreibbar)
            EXPECT_EQ(lesen(o.pfad() + name), QByteArray("neu"));
        EXPECT_EQ(o.entfernen(name, &fehler), f.schreibbar);
        EXPECT_EQ(o.art(name), f.schreibbar ? AusgabeArt::Fehlt : f.art);
    }
    EXPECT_EQ(lesen(aussen + QStringLiteral("/x")), QByteArray("aussen"));
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("aussen"), QStringLiteral("daten")}));
    // Side files are not left behind.
    EXPECT_TRUE(QDir(o.pfad()).entryList({QStringLiteral(".velto-tmp-*")}, QDir::Files | QDir::Hidden).isEmpty());

    // A move never replaces what stands at the new name, and a folder made anew is not one
    // that is there already.
    datei(o.pfad() + QStringLiteral("datei"), "wandert");
    const AusgabeOrdner alt = AusgabeOrdner::oeffnen(basis, QStringLiteral("ordner/alt"), false);
    QString fehler;
    EXPECT_FALSE(o.verschieben(QStringLiteral("datei"), alt, &fehler));
    EXPECT_TRUE(fehler.contains(QStringLiteral("steht schon eine Datei dieses Namens"))) << fehler.toStdString();
    EXPECT_EQ(lesen(alt.pfad() + QStringLiteral("datei")), QByteArray("schon da"));
    EXPECT_FALSE(o.neuerUnterordner(QStringLiteral("alt")));
    const AusgabeOrdner neu = o.neuerUnterordner(QStringLiteral("neu"));
    ASSERT_TRUE(neu);
    EXPECT_TRUE(o.verschieben(QStringLiteral("datei"), neu, &fehler)) << fehler.toStdString();
    EXPECT_EQ(lesen(neu.pfad() + QStringLiteral("datei")), QByteArray("wandert"));
    EXPECT_FALSE(o.verschieben(QStringLiteral("link"), neu, &fehler));
    EXPECT_TRUE(QFileInfo(o.pfad() + QStringLiteral("link")).isSymLink());
}

// A link on the way down is not passed, with folders to make or without; nothing is made
// where it leads.
// The end of a file is read without the rest: all of a file as short as the bound or shorter,
// its last bytes of a longer one; what is no file is refused as a whole read refuses it.
TEST(Ausgabe, NurDasEndeEinerDateiGelesen)
{
    QTemporaryDir tmp;
    const QString basis = tmp.path();
    datei(basis + QStringLiteral("/karte.pdf"), "0123456789");
    ASSERT_TRUE(QFile::link(basis + QStringLiteral("/karte.pdf"), basis + QStringLiteral("/link.pdf")));
    const AusgabeOrdner o = AusgabeOrdner::oeffnen(basis, QString(), false);
    ASSERT_TRUE(o);
    struct Fall {
        qint64 hoechstens;
        QByteArray ende;
    };
    for (const Fall& f : {Fall{4, "6789"}, Fall{9, "123456789"}, Fall{10, "0123456789"}, Fall{11, "0123456789"},
                          Fall{0, ""}, Fall{-1, "0123456789"}}) {
        QByteArray inhalt;
        EXPECT_TRUE(o.lesenEnde(QStringLiteral("karte.pdf"), f.hoechstens, &inhalt, nullptr)) << f.hoechstens;
        EXPECT_EQ(inhalt, f.ende) << f.hoechstens;
    }
    QByteArray inhalt = "alt";
    QString fehler;
    EXPECT_FALSE(o.lesenEnde(QStringLiteral("link.pdf"), 4, &inhalt, &fehler));
    EXPECT_TRUE(inhalt.isEmpty());
    EXPECT_TRUE(fehler.contains(QStringLiteral("link.pdf"))) << fehler.toStdString();
    EXPECT_TRUE(o.lesenEnde(QStringLiteral("fehlt.pdf"), 4, &inhalt, &fehler));
    EXPECT_TRUE(inhalt.isEmpty());
}

TEST(Ausgabe, EineVerknuepfungAufDemWegHaeltIhnAuf)
{
    QTemporaryDir tmp;
    const QString basis = tmp.path() + QStringLiteral("/daten");
    const QString aussen = tmp.path() + QStringLiteral("/aussen");
    QDir().mkpath(basis);
    QDir().mkpath(aussen);
    ASSERT_TRUE(QFile::link(aussen, basis + QStringLiteral("/Zeugnisdokument_8b")));
    ASSERT_TRUE(QFile::link(aussen + QStringLiteral("/leer"), basis + QStringLiteral("/Zeugnisdokument_9a")));
    for (const char* weg : {"Zeugnisdokument_8b", "Zeugnisdokument_8b/tiefer", "Zeugnisdokument_9a/tiefer"}) {
        SCOPED_TRACE(weg);
        QString fehler;
        EXPECT_FALSE(AusgabeSchreiben(basis, QString::fromLatin1(weg) + QStringLiteral("/karte.pdf"), "karte", &fehler));
        EXPECT_TRUE(fehler.startsWith(QStringLiteral("Der Ordner ") + QDir::toNativeSeparators(basis)
                                      + QStringLiteral("/Zeugnisdokument_")))
            << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(QStringLiteral("Verknüpfung auf ") + QDir::toNativeSeparators(aussen)))
            << fehler.toStdString();
    }
    EXPECT_TRUE(QDir(aussen).isEmpty());
    // Made where nothing stands.
    QString fehler;
    EXPECT_TRUE(AusgabeSchreiben(basis, QStringLiteral("a/b/karte.pdf"), "karte", &fehler)) << fehler.toStdString();
    EXPECT_EQ(lesen(basis + QStringLiteral("/a/b/karte.pdf")), QByteArray("karte"));
}

TEST(Ausgabe, ArbeitsdateiOhneInhaltLaesstDenPlatzLeer)
{
    QTemporaryDir tmp;
    const QString ziel = tmp.filePath(QStringLiteral("liste.pdf"));
    {
        AusgabeArbeitsdatei a(ziel);
        ASSERT_FALSE(a.arbeitsPfad().isEmpty());
        EXPECT_FALSE(a.arbeitsPfad().startsWith(tmp.path()));
        EXPECT_FALSE(a.einsetzen());
        EXPECT_TRUE(a.fehler().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(ziel));
    AusgabeArbeitsdatei a(ziel);
    datei(a.arbeitsPfad(), "%PDF");
    EXPECT_TRUE(a.einsetzen()) << a.fehler().toStdString();
    EXPECT_EQ(lesen(ziel), QByteArray("%PDF"));
}

// A path below the folder an output belongs to stays below it: a part ".." (which the system
// would follow up and out, past every check of the folders on the way) or "." is refused and
// named, with folders to make or without, and nothing is made or written outside.
TEST(Ausgabe, PunktTeileImPfadWerdenAbgelehnt)
{
    QTemporaryDir tmp;
    const QString basis = tmp.path() + QStringLiteral("/daten");
    QDir().mkpath(basis + QStringLiteral("/a"));
    const QStringList vorher = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    struct Fall {
        const char* unten;
        const char* genannt; // the folder the refusal names, below the basis
    };
    const Fall faelle[] = {
        {"..", ".."},
        {"../aussen", ".."},
        {"a/../../aussen", "a/.."},
        {"a/..", "a/.."},
        {".", "."},
        {"a/./b", "a/."},
    };
    for (const Fall& f : faelle) {
        for (const bool anlegen : {false, true}) {
            SCOPED_TRACE(std::string(f.unten) + (anlegen ? ", folders made" : ""));
            const AusgabeOrdner o = AusgabeOrdner::oeffnen(basis, QString::fromLatin1(f.unten), anlegen);
            EXPECT_FALSE(o);
            EXPECT_FALSE(o.fehlt());
            EXPECT_EQ(o.fehler(), QStringLiteral("Der Ordner %1 liegt nicht in seinem Ordner %2.")
                                      .arg(QDir::toNativeSeparators(basis + QLatin1Char('/') + QLatin1String(f.genannt)),
                                           QDir::toNativeSeparators(QFileInfo(basis + QLatin1Char('/') + QLatin1String(f.genannt))
                                                                        .path())));
            QString fehler;
            EXPECT_FALSE(AusgabeSchreiben(basis, QString::fromLatin1(f.unten) + QStringLiteral("/karte.pdf"), "karte", &fehler));
            EXPECT_TRUE(fehler.contains(QStringLiteral("liegt nicht in seinem Ordner"))) << fehler.toStdString();
        }
    }
    EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), vorher);
    EXPECT_EQ(QDir(basis).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(QDir(basis + QStringLiteral("/a")).isEmpty());
}
