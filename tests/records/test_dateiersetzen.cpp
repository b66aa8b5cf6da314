// DateiErsetzen by a path looks the path's folder up once, whatever stands at the name: the
// spelling as given, another spelling of it, or nothing yet (then the folder's names are asked
// in the folder as it was opened for the name, not by its path again).
#include "platform/journal/Datenordner.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/Dateinamen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

using namespace velto;

namespace {

QByteArray inhalt(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder `name` made in `tmp`, and the file `datei` in it (none: nullptr).
QString ordnerMit(const QTemporaryDir& tmp, const char* name, const char* datei)
{
    const QString ordner = tmp.path() + u'/' + QString::fromLatin1(name);
    EXPECT_TRUE(QDir().mkpath(ordner));
    QFile f(ordner + u'/' + QString::fromLatin1(datei ? datei : ""));
    EXPECT_TRUE(!datei || (f.open(QIODevice::WriteOnly) && f.write("alt") == 3));
    return ordner;
}

} // namespace

TEST(DateiErsetzen, SchlaegtDenOrdnerEinmalNach)
{
    struct Fall {
        const char* was;
        const char* vorhanden; // the file's spelling in the folder before, nullptr: none
        const char* geschrieben; // the spelling written, as it stands afterwards
    };
    const Fall faelle[] = {
        {"the spelling as given", "Bempers.DAT", "Bempers.DAT"},
        {"another spelling of it", "BEMPERS.DAT", "BEMPERS.DAT"},
        {"no file yet", nullptr, "Bempers.DAT"},
    };
    // A folder of its own or a data folder, the write alone or in an operation, and there the
    // first operation and one that takes an earlier operation's reading of the folder over.
    for (const bool daten : {false, true})
        for (const int operation : {0, 1, 2})
            for (const Fall& f : faelle) {
                SCOPED_TRACE(testing::Message() << f.was << (daten ? ", data folder" : ", folder")
                                                << ", operation " << operation);
                QTemporaryDir tmp;
                ASSERT_TRUE(tmp.isValid());
                const QString ordner = ordnerMit(tmp, "daten", f.vorhanden);
                if (daten)
                    DatenordnerEintragen(ordner);
                const QString pfad = ordner + QStringLiteral("/Bempers.DAT");
                if (operation == 2) {
                    // An earlier operation read the folder (kept true by a watch where one is set).
                    const OrdnerIndexKlammer klammer;
                    EXPECT_EQ(NamenImOrdner(ordner).size(), f.vorhanden ? 1 : 0);
                }
                std::optional<OrdnerIndexKlammer> klammer;
                if (operation > 0)
                    klammer.emplace();
                const quint64 vorher = PfadNachschlagen();
                QString fehler;
                QString ort;
                EXPECT_TRUE(DateiErsetzen(pfad, "neu", &fehler, nullptr, &ort)) << fehler.toStdString();
                EXPECT_EQ(PfadNachschlagen() - vorher, 1u);
                klammer.reset();
                const QString geschrieben = ordner + u'/' + QString::fromLatin1(f.geschrieben);
                EXPECT_EQ(ort, geschrieben);
                EXPECT_EQ(QDir(ordner).entryList(QDir::Files), QStringList{QString::fromLatin1(f.geschrieben)});
                EXPECT_EQ(inhalt(geschrieben), QByteArray("neu"));
                if (daten)
                    DatenordnerFreigeben(ordner);
            }
}

// The names of a place's folder are those of the folder opened for it: a folder put at its path
// meanwhile is not asked.
TEST(DateiErsetzen, NameImOrdnerAmPlatzFragtDenGeoeffnetenOrdner)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString ordner = ordnerMit(tmp, "a", "ZFORM.DAT");
    const Ordnerplatz platz(ordner + QStringLiteral("/zform.dat"));
    ASSERT_TRUE(platz);
    ASSERT_TRUE(QDir().rename(ordner, tmp.path() + QStringLiteral("/weg")));
    ordnerMit(tmp, "a", "Zform.DAT");
    for (const bool operation : {false, true}) {
        SCOPED_TRACE(operation ? "in an operation" : "alone");
        std::optional<OrdnerIndexKlammer> klammer;
        if (operation)
            klammer.emplace();
        const quint64 vorher = PfadNachschlagen();
        EXPECT_EQ(NameImOrdner(platz), std::optional<QString>(QStringLiteral("ZFORM.DAT")));
        EXPECT_EQ(PfadNachschlagen(), vorher);
    }
    // Its path leads to the other folder now.
    EXPECT_EQ(NameImOrdner(ordner, QStringLiteral("zform.dat")), std::optional<QString>(QStringLiteral("Zform.DAT")));
}
