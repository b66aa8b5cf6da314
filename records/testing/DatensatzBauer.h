#pragma once
// Builds a whole data set in code and writes it through the record layouts, byte for byte:
// the school record, the class directory and class records with their pupil lists, pupils,
// subjects, subject tables, fixed texts, report forms, text modules, personal remark lines
// and hyphenation words in the data folder, with every pointer index in key order; the key
// file in the program folder. Tests build their fixtures with it; the demo generator
// builds the demo data set.
//
// Records get their numbers in the order they are added. A record whose status is set to
// "*" is written as deleted: its number goes to the free part of the index.
#include "records/Saetze.h"

#include <QString>
#include <deque>

namespace velto {

class DatensatzBauer {
public:
    DatensatzBauer();

    SchulSatz& schule() { return m_schule; }

    // A new class (record number = number of classes so far + 1) with an empty pupil list,
    // or nullptr after the message of KlasseAnlegbar when 255 classes exist.
    KlassenSatz* klasse(const QString& name, int jahrgangsstufe);
    // A new pupil of an existing class, appended to its pupil list; KLASSE and
    // JAHRGANGSSTUFE come from the class, ZEUGNISDATEN is an annual report without grades.
    // nullptr when the class does not exist or already holds 172 pupils.
    SchuelerSatz* schueler(const QString& klasse, const QString& familienname, const QString& rufname,
                           const QString& geschlecht);

    FachSatz& fach(const QString& sortierNr, const QString& kurzbez, const QString& name);
    FspSatz& faecherspiegel(const QString& code, const QString& text, const QStringList& faecher);
    FTextSatz& festerText(const QString& schulart, const QString& schluessel, const QString& text);
    ZFormSatz& formular(const QString& name, const QString& kurzbeschreibung);
    // Takes the report form `name` out again (a data set that lacks one); false when none.
    bool formularEntfernen(const QString& name);
    BemerkSatz& baustein(const QString& schluessel, const QString& gruppe, const QString& maennlich1,
                         const QString& weiblich1, const QString& maennlich2, const QString& weiblich2);
    TrennSatz& trennwort(const QString& wort, const QString& trennung);
    SchlSatz& schluessel(const QString& feldname, const QString& schluessel, const QString& text);
    BempersSatz& bempersZeile(qint32 schuelerNr, int zeile, const QString& text);

    // A ZEUGNISDATEN string of report kind `art` for subject table `fsp` with no grades
    // ("." in every slot), no remarks, no flags.
    static QString leereZeugnisdaten(QChar art, const QString& fsp);

    // Writes the data set into datPfad (which must exist) and, when keys were added and
    // prgPfad is not empty, SCHL.DAT and SCHL.PNT into prgPfad. Files are replaced whole.
    bool schreiben(const QString& datPfad, const QString& prgPfad = QString(), QString* fehler = nullptr) const;

    int klassenAnzahl() const { return int(m_klassen.size()); }
    int schuelerAnzahl() const { return int(m_schueler.size()); }

private:
    SchulSatz m_schule;
    std::deque<KlassenSatz> m_klassen;
    std::deque<QList<int>> m_listen; // record numbers of each class's pupils
    std::deque<SchuelerSatz> m_schueler;
    std::deque<FachSatz> m_faecher;
    std::deque<FspSatz> m_fsp;
    std::deque<FTextSatz> m_ftexte;
    std::deque<ZFormSatz> m_zform;
    std::deque<BemerkSatz> m_bemerk;
    std::deque<TrennSatz> m_trenn;
    std::deque<SchlSatz> m_schl;
    std::deque<BempersSatz> m_bempers;
};

} // namespace velto
