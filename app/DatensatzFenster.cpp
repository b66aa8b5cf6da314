/*
 * Loads a data set and shows it in a main window. laden gets the data and document folders through
 * TclasszLesen. DatensatzLesen then fills the shared VlGlobal (its open files, school record and
 * current class) and returns one KlassenZeile per class that passes the checks. laden shows these
 * in a label and a four-column table. The window holds the VlGlobal by reference, so that object
 * must outlive the window.
 */
#include "app/DatensatzFenster.h"

#include "records/DateiOeffnen.h"
#include "records/Dateinamen.h"
#include "records/Pfade.h"
#include "records/Pruefung.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velto {

bool TclasszLesen(VlGlobal& g)
{
    // The paths are read into locals and copied into g only on success, so a failed read leaves
    // g.DatPfad and g.DokPfad as they were.
    QString dat, dok;
    if (!TclasszLesen(g.BasisPfad, dat, dok))
        return false;
    g.DatPfad = dat;
    g.DokPfad = dok;
    return true;
}

bool DatensatzLesen(VlGlobal& g, QList<KlassenZeile>& klassen)
{
    klassen.clear();
    // Every open file is closed first, so a repeated load does not start with the files of an
    // earlier one still open.
    g.Dateien.alleSchliessen();
    if (!StammDateienOeffnen(g))
        return false;
    // The school record is record 1 of g.DateiNrALDATZ and lands in g.AktSchule, which laden
    // shows.
    if (!SatzLesen(g, g.DateiNrALDATZ, 1, g.AktSchule))
        return false;

    const QString verzName = g.DatPfad + QStringLiteral("KLAVERN.PNT");
    const qint16 nr = DateiOeffnen(g, verzName, ModusWahlfrei, KlVerzEintrag::Laenge);
    if (nr <= 0)
        return false;
    // The entry count is the file length divided by the fixed entry length; integer division drops
    // a trailing partial entry, so a file 3.5 entries long counts 3.
    const qint64 anzahl = g.Dateien.laenge(nr) / KlVerzEintrag::Laenge;
    const qint64 klassenSaetze = g.Dateien.satzDatei(g.DateiNrKLALISTN)->anzahl();
    // An out-of-range count still returns true: the school is shown and the class table stays
    // empty.
    if (!WertPruefen(anzahl, 0, MaxKlassen, QStringLiteral("KLAVERN.PNT"), QStringLiteral("Anzahl der Klassen"))) {
        g.Dateien.schliessen(nr);
        return true;
    }
    // Records are numbered from 1. A failed read stops the loop, but the classes gathered so far
    // are kept and true is returned.
    for (qint64 i = 1; i <= anzahl; ++i) {
        KlVerzEintrag e;
        if (!SatzLesen(g, nr, i, e))
            break;
        const int satzNr = e.zahl(KlVerzEintrag::KlVerzSatzNr);
        // The entry's record number must lie between 1 and the record count of the class list; an
        // entry outside that range is skipped.
        if (!WertPruefen(satzNr, 1, klassenSaetze, QStringLiteral("KLAVERN.PNT"),
                         QStringLiteral("Satznummer der Klasse %1").arg(e.wert(KlVerzEintrag::KlVerzName))))
            continue;
        // Each class is read into g.AktKlasse, so after the loop it holds the last class read.
        if (!SatzLesen(g, g.DateiNrKLALISTN, satzNr, g.AktKlasse))
            break;
        const int schueler = g.AktKlasse.zahl(KlassenSatz::L_ANZAHL);
        if (!WertPruefen(schueler, 0, KlassenSatz::MaxSchueler, QStringLiteral("KLALISTN.PNT"),
                         QStringLiteral("Schülerzahl der Klasse %1").arg(g.AktKlasse.wert(KlassenSatz::K_NAME))))
            continue;
        KlassenZeile z;
        z.name = e.wert(KlVerzEintrag::KlVerzName);
        z.jahrgangsstufe = g.AktKlasse.zahl(KlassenSatz::K_JAHRGANGSSTUF);
        z.leitung = g.AktKlasse.wert(KlassenSatz::K_LEITUNG);
        z.schueler = schueler;
        klassen << z;
    }
    // Only the directory is closed here; the files opened by StammDateienOeffnen are not closed in
    // this function.
    g.Dateien.schliessen(nr);
    return true;
}

DatensatzFenster::DatensatzFenster(VlGlobal& g, QWidget* parent) : QMainWindow(parent), m_g(g)
{
    setWindowTitle(QStringLiteral("Velto - Externes Zeugnisprogramm"));
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    m_schule = new QLabel(central);
    m_schule->setTextFormat(Qt::PlainText);
    m_status = new QLabel(central);
    m_status->setTextFormat(Qt::PlainText);
    m_klassen = new QTableWidget(0, 4, central);
    m_klassen->setHorizontalHeaderLabels(
        {QStringLiteral("Klasse"), QStringLiteral("Jahrgangsstufe"), QStringLiteral("Klassenleitung"), QStringLiteral("Schüler")});
    m_klassen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_klassen->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_klassen->verticalHeader()->hide();
    m_klassen->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_schule);
    layout->addWidget(m_klassen, 1);
    layout->addWidget(m_status);
    setCentralWidget(central);
    resize(720, 520);
}

void DatensatzFenster::laden()
{
    // The table and school label are emptied first, so a failed load shows only its status message
    // and none of the previous data set.
    m_klassen->setRowCount(0);
    m_schule->clear();
    if (!TclasszLesen(m_g)) {
        m_status->setText(QStringLiteral("Kein Datensatz: die Datei TCLASSZ fehlt in %1 oder nennt keinen Datenordner.")
                              .arg(m_g.BasisPfad));
        return;
    }
    QList<KlassenZeile> klassen;
    if (!DatensatzLesen(m_g, klassen)) {
        m_status->setText(QStringLiteral("Der Datensatz in %1 konnte nicht geladen werden.").arg(m_g.DatPfad));
        return;
    }
    const SchulSatz& s = m_g.AktSchule;
    QStringList zeilen;
    zeilen << s.wert(SchulSatz::S_AMTL_BEZ1);
    if (!s.wert(SchulSatz::S_AMTL_BEZ2).isEmpty())
        zeilen << s.wert(SchulSatz::S_AMTL_BEZ2);
    zeilen << QStringLiteral("%1, Schulnummer %2, Schulart %3")
                  .arg(s.wert(SchulSatz::S_ORT), s.wert(SchulSatz::S_NUMMER), s.wert(SchulSatz::S_SCHULART));
    zeilen << QStringLiteral("Schuljahr %1").arg(s.wert(SchulSatz::S_SCHULJAHR));
    m_schule->setText(zeilen.join(QLatin1Char('\n')));

    // The row count is set before the items; setItem hands each new item to the table.
    m_klassen->setRowCount(int(klassen.size()));
    for (int row = 0; row < klassen.size(); ++row) {
        const KlassenZeile& k = klassen.at(row);
        const QStringList cells = {k.name, QString::number(k.jahrgangsstufe), k.leitung, QString::number(k.schueler)};
        for (int c = 0; c < cells.size(); ++c)
            m_klassen->setItem(row, c, new QTableWidgetItem(cells.at(c)));
    }
    m_klassen->resizeColumnsToContents();
    m_status->setText(QStringLiteral("Datenordner: %1").arg(m_g.DatPfad));
}

} // namespace velto
