#pragma once
// A class "8b" of a middle school, built through the record layer into a data folder of its
// own and loaded; built again into the same folder it is the class as it stands at the next
// run (another order, another report kind, another name), with the cards of the runs before
// still in its documents folder. Runs of its cards into PDF files as the class selection runs
// them.
#include "common/KartenLauf.h"
#include "records/Dateinamen.h"
#include "records/dienste/Klassen.h"
#include "records/dienste/LadeDaten.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Stapeldruck.h"
#include "records/testing/DatensatzBauer.h"
#include "records/VlGlobal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace velto::testing {

struct Klasse8bSchueler {
    const char* name;
    const char* art = "J";      // report kind
    const char* tabelle = "3RD"; // subject table: "000" with kind E fits no template
    // The pupil number is the administration suite's, his through every export: it follows
    // from his name, or from the name he had (a name spelt anew by the next export).
    const char* frueher = nullptr;
    const char* rufname = "Kim";
    const char* geburt = "15122010";
    bool eigeneBem = false; // his upper remark is his own text (a remark file), not text modules
    bool ohneNummer = false; // added in this program: the suite has given him no number (0)
    const char* geschlecht = "W";
};

// The pupil number the suite gives a pupil of this family and call name.
inline qint32 Klasse8bNummer(const char* name, const char* rufname = "Kim")
{
    quint32 h = 0;
    for (const char* c = name; *c; ++c)
        h = h * 31 + quint8(*c);
    for (const char* c = rufname; *c; ++c)
        h = h * 31 + quint8(*c);
    return qint32(100000 + h % 800000);
}

struct Klasse8b {
    QTemporaryDir dir;
    QString daten = dir.path() + QStringLiteral("/daten/");
    std::unique_ptr<VlGlobal> g;

    // The class with these pupils in this order, freshly loaded.
    bool bauen(const QList<Klasse8bSchueler>& schueler)
    {
        const QStringList codes{QStringLiteral("Rel"), QStringLiteral("D"),   QStringLiteral("M"),  QStringLiteral("E"),
                                QStringLiteral("GPG"), QStringLiteral("NT"),  QStringLiteral("WIB"), QStringLiteral("SP"),
                                QStringLiteral("MU"),  QStringLiteral("KU"),  QStringLiteral("INF")};
        DatensatzBauer b;
        SchulSatz& s = b.schule();
        s.setText(SchulSatz::S_SCHULART, QStringLiteral("VS"));
        s.setText(SchulSatz::S_SCHULJAHR, QStringLiteral("2024/25"));
        s.setText(SchulSatz::S_ZEUGNISDATUM, QStringLiteral("29072025"));
        s.setText(SchulSatz::S_AMTL_BEZ1, QStringLiteral("Schule am Anger"));
        int nr = 10;
        for (const QString& c : codes)
            b.fach(QString::number(nr++), c, QStringLiteral("Fach ") + c);
        b.faecherspiegel(QStringLiteral("000"), QStringLiteral("ohne Fächer"), {});
        b.faecherspiegel(QStringLiteral("3RD"), QStringLiteral("Tabelle"), codes);
        ZFormSatz& f = b.formular(QStringLiteral("FORM_"), QStringLiteral("Formular"));
        f.setZahl(ZFormSatz::ZF_FAECHERZEILEN, 11);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 30);
        f.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 15);
        b.klasse(QStringLiteral("8b"), 8)->setText(KlassenSatz::K_LEITUNG, QStringLiteral("Berger"));
        for (const Klasse8bSchueler& x : schueler) {
            SchuelerSatz* p = b.schueler(QStringLiteral("8b"), QString::fromUtf8(x.name), QString::fromUtf8(x.rufname),
                                         QString::fromLatin1(x.geschlecht));
            p->setZahl(SchuelerSatz::SCHUELERNR, x.ohneNummer ? 0 : Klasse8bNummer(x.frueher ? x.frueher : x.name, x.rufname));
            p->setText(SchuelerSatz::FORMULAR, QStringLiteral("FORM_"));
            p->setText(SchuelerSatz::RELIGION_ETHIK, QStringLiteral("RK"));
            p->setText(SchuelerSatz::BEKENNTNIS, QStringLiteral("RK"));
            p->setText(SchuelerSatz::GEBURTSDATUM, QString::fromLatin1(x.geburt));
            QString z = DatensatzBauer::leereZeugnisdaten(QChar::fromLatin1(x.art[0]), QString::fromLatin1(x.tabelle));
            if (QString::fromLatin1(x.tabelle) == QStringLiteral("3RD"))
                for (int i = 0; i < codes.size(); ++i)
                    z[4 + i] = QChar(u'1' + i % 6);
            if (x.eigeneBem)
                z[SchuelerSatz::Z_EIGENEBEM1.pos - 1] = QLatin1Char('J');
            p->setText(SchuelerSatz::ZEUGNISDATEN, z);
        }
        g.reset();
        g = std::make_unique<VlGlobal>();
        QDir().mkpath(daten);
        if (!b.schreiben(daten, QString(), nullptr))
            return false;
        g->DatPfad = daten;
        g->PrgPfad = dir.path() + QStringLiteral("/");
        if (LadeDaten(*g) != LadeErgebnis::Geladen || !LadeFaecher(*g))
            return false;
        g->PrgPfad = MitSchraegstrich(qEnvironmentVariable("VELTO_PROGRAM_DIR"));
        return g->KlVerzAnzahl == 1;
    }

    // The cards of the whole class, or of the chosen pupils only (list positions), as PDF files.
    LaufEnde lauf(const QList<int>& nur = {})
    {
        qint16 abbruch = 0;
        if (nur.isEmpty())
            return velto::test::PdfKlassenlauf(*g, {1}, abbruch);
        TextListe liste;
        SchuelerInListe(*g, 1, liste);
        setKartenDienst(std::make_shared<velto::test::RenderKartenDienst>());
        LaufAuswahl wahl;
        wahl.modus = 0;
        wahl.schueler = nur;
        g->zustand<Stapeldruck>().DruckLaeuft = -1;
        const std::unique_ptr<KlassenJob> job = JobFuer(KlassenJobNr::Pdf, kartenDienst());
        const LaufEnde ende = KlassenLauf(*g, wahl, *job, abbruch);
        setKartenDienst({});
        return ende;
    }

    QString ordner() const { return daten + QStringLiteral("Zeugnisdokument_8b/"); }

    QString nichtErstellt() const
    {
        QFile f(daten + QStringLiteral("Zeugnisdokument_nicht_erstellt.txt"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

// The SHA-256 of a file's content, or "<fehlt>".
inline QByteArray sha256(const QString& pfad)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return "<fehlt>";
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Every entry below `ordner` (links as links, not followed) with the SHA-256 of each file: what
// a run must leave as it was.
inline QStringList stand(const QString& ordner)
{
    QStringList out;
    for (QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
         it.hasNext();) {
        const QFileInfo fi(it.next());
        const QString rel = QDir(ordner).relativeFilePath(fi.filePath());
        if (fi.isSymLink())
            out << rel + QStringLiteral(" -> ") + fi.symLinkTarget();
        else if (fi.isDir())
            out << rel + QStringLiteral("/");
        else
            out << rel + QStringLiteral(" ") + QString::fromLatin1(sha256(fi.filePath()));
    }
    out.sort();
    return out;
}

} // namespace velto::testing
