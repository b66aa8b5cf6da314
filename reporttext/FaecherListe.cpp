#include "reporttext/FaecherListe.h"

#include "platform/dialogs/Dialogs.h"
#include "records/Maske.h"
#include "records/Saetze.h"
#include "records/Wahlpflichtzeilen.h"
#include "reporttext/Nachschlagen.h"
#include "reporttext/Textwerk.h"

namespace velto {

namespace {

constexpr int MaxZusatz = 3; // compulsory-elective groups 1-3 take subjects from the table

void maskenWert(VlGlobal& g, int n, const QString& wert)
{
    if (n >= 0 && n < int(g.MaskenWerte.size()))
        g.MaskenWerte[size_t(n)] = wert;
}

// Enters a subject into the compulsory-elective groups of report part 4. listenNr is the
// entry of the list of eight it comes from (1-8), 0 for a subject from the table.
void inGruppe(VlGlobal& g, const QString& schulart, const QString& code, QString note, int listenNr)
{
    QString teil = textwerk::aufBreite(g.ZeugnisTeile[4], 16);
    const QString c = textwerk::aufBreite(code, 3);
    for (int gr = 1; gr <= 4; ++gr)
        if (teil.mid(4 * gr - 4, 3) == c)
            return;
    int ziel = 0;
    if (schulart == QLatin1String("VS")) {
        // The course field of the fourth row (entry 8) is read beside that row by its one
        // reader (records/Wahlpflichtzeilen.h), which lets the row's own subject stand: written
        // over it here, it would show another subject beside the row's grade, and the flags' bytes.
        if (listenNr >= 1 && listenNr <= 4)
            ziel = listenNr;
        else if (listenNr >= 5 && listenNr <= 7)
            ziel = listenNr - 4;
    } else {
        for (int gr = 1; gr <= 3 && ziel == 0; ++gr)
            if (teil.mid(4 * gr - 4, 3) == QLatin1String("   "))
                ziel = gr;
    }
    if (ziel == 0)
        return;
    if (note == QLatin1String(" ") || note.isEmpty())
        note = teil.mid(4 * ziel - 1, 1);
    if (ziel == 4) {
        // The fourth row's last two bytes are the flags': the row takes the code as a typed one
        // is taken (its first letter, the flags kept), and the code stands whole in the course
        // field, which the window's save stores.
        teil.replace(12, 3, WpflViertesSchreiben(teil.mid(12, 3), code));
        teil.replace(15, 1, note);
        g.AktSchueler.setText(SchuelerSatz::WAHLPFLICHTF4, code.trimmed());
    } else {
        teil.replace(4 * ziel - 4, 4, c + note);
    }
    g.ZeugnisTeile[4] = teil;
}

} // namespace

bool FaecherListe(VlGlobal& g, int offset, std::array<int, 31>& flags, int& anzahl, QString& kuerzel, int& belegt)
{
    const int t = anzahl - 1;
    anzahl = 0;

    // The pupil's table; a table that is not there is chosen from the key list.
    QString such = Teil(g, 2);
    int pos = SucheFspSt(g, such);
    for (int versuch = 0; pos < 1; ++versuch) {
        if (versuch >= 100)
            return false;
        msgBox(QString::fromUtf8("Schüler hat keinen Fächerspiegel!"), QStringLiteral("Zeugnis"), MsgIcon::Warning);
        QString wert = g.ZeugnisTeile[2];
        g.AktFeldNr = 1;
        if (FeldHilfe(g, g.HilfeDatei, 1, wert) != 0)
            return false;
        g.ZeugnisTeile[2] = wert;
        maskenWert(g, 1, wert);
        such = wert;
        pos = SucheFspSt(g, such);
    }
    if (!SatzAnStelle(g, ZeigerArt::FspSt, pos, g.AktFsp))
        return false;
    const FspFaecher f = FspStFaecher(g.AktFsp, g.AktSchule);
    belegt = f.anzahl;
    flags.fill(0);
    for (int k = 1; k <= 30 && k <= f.e.size(); ++k)
        flags[size_t(k)] = f.e.at(k - 1) != 0 ? 1 : 0;

    const SchuelerSatz& s = g.AktSchueler;
    const QString schulart = textwerk::trim(g.AktSchule.text(SchulSatz::S_SCHULART));
    const int stufe = s.zahl(SchuelerSatz::JAHRGANGSSTUFE);
    const QString rel = textwerk::trim(s.text(SchuelerSatz::RELIGION_ETHIK));
    const QString wpf1 = textwerk::trim(s.text(SchuelerSatz::WAHLPFLICHTF1));
    const QString ausbildung = textwerk::trim(s.text(SchuelerSatz::AUSBILDUNGSR));

    // The list of eight: foreign languages 1-4 (a given-up one empty), compulsory electives 1-4.
    static const SchuelerSatz::Feld achtFelder[8] = {
        SchuelerSatz::FREMDSPRACHE1, SchuelerSatz::FREMDSPRACHE2, SchuelerSatz::FREMDSPRACHE3,
        SchuelerSatz::FREMDSPRACHE4, SchuelerSatz::WAHLPFLICHTF1, SchuelerSatz::WAHLPFLICHTF2,
        SchuelerSatz::WAHLPFLICHTF3, SchuelerSatz::WAHLPFLICHTF4};
    QString acht[9];
    for (int m = 1; m <= 8; ++m) {
        acht[m] = s.text(achtFelder[m - 1]);
        if (m <= 4 && Teil(g, 26 + m) == QLatin1String("1"))
            acht[m].clear();
    }

    struct Zusatz {
        QString code;
        QString note;
    };
    QList<Zusatz> zusatz;
    const QString noten = Teil(g, 3);
    const QString gruppen = Teil(g, 4);
    kuerzel.clear();

    for (int i = 1; NotenplatzGezeigt(f, i); ++i) {
        const QString code = f.codes.at(i - 1);
        int& flag = flags[size_t(i)];

        if (code == QLatin1String("Rel") && rel != QLatin1String("Eth"))
            flag = 0;
        if (code == QLatin1String("Eth") && (rel == QLatin1String("Eth") || rel == QLatin1String("-")))
            flag = 0;

        if (schulart == QLatin1String("GY")) {
            const bool kunstMusik = stufe == 10 || (ausbildung == QLatin1String("EG2") && stufe == 11);
            if (kunstMusik && ((code == QLatin1String("Ku ") && wpf1 == QLatin1String("Ku"))
                               || (code == QLatin1String("Mu ") && wpf1 == QLatin1String("Mu"))))
                flag = 0;
            if ((stufe == 7 || stufe == 8)
                && ((code == QLatin1String("Ku ") && wpf1 == QLatin1String("Ku"))
                    || (code == QLatin1String("TA ") && wpf1 == QLatin1String("TA"))))
                flag = 0;
            if ((code == QLatin1String("E  ") || code == QLatin1String("L  ") || code == QLatin1String("F  ")
                 || code == QLatin1String("Gr "))
                && (code == acht[1] || code == acht[2] || code == acht[3]))
                flag = 0;
            if (i >= t && flag == 0 && zusatz.size() < MaxZusatz) {
                // A grade still in the subject's slot moves with it, else the slot's "-" would
                // replace it on the next save; a slot without one leaves the group's grade.
                const int e = int(zusatz.size()) + 1;
                const QString slot = Zeichen(noten, i);
                const bool hatNote = !slot.isEmpty() && slot != QLatin1String("-") && slot != QLatin1String(".")
                    && slot != QLatin1String(" ");
                zusatz << Zusatz{code, hatNote ? slot : Zeichen(gruppen, 4 * e)};
                flag = 1;
            }
        } else if (schulart == QLatin1String("RS")) {
            for (int m = 5; m <= 8; ++m) {
                if (acht[m] == QLatin1String("   ") || textwerk::nurBlanks(acht[m]))
                    continue;
                if (textwerk::aufBreite(code, 3) == textwerk::aufBreite(acht[m], 3))
                    flag = 0;
            }
            if (i >= 28 && flag == 0 && zusatz.size() < MaxZusatz) {
                zusatz << Zusatz{code, Zeichen(noten, i)};
                flag = 1;
            }
        }

        if (flag == 0) {
            kuerzel += code;
            ++anzahl;
            maskenWert(g, offset + anzahl, Zeichen(noten, i));
        }
    }

    for (const Zusatz& z : zusatz)
        inGruppe(g, schulart, z.code, z.note, 0);

    for (int m = 1; m <= 8; ++m) {
        const QString e = textwerk::trim(acht[m]);
        if (e.isEmpty())
            continue;
        bool imSpiegel = false;
        for (int i = 1; i <= f.anzahl && !imSpiegel; ++i)
            imSpiegel = textwerk::aufBreite(f.codes.at(i - 1), 3) == textwerk::aufBreite(acht[m], 3);
        if (!imSpiegel)
            inGruppe(g, schulart, acht[m], QStringLiteral(" "), m);
    }
    return true;
}

void NotenTeile(VlGlobal& g, int erste, const QString& art)
{
    Q_UNUSED(art);
    const QString gruppen = Teil(g, 4);
    for (int gr = 1; gr <= 4; ++gr) {
        maskenWert(g, erste + 2 * gr - 1, gruppen.mid(4 * gr - 4, 3));
        maskenWert(g, erste + 2 * gr, gruppen.mid(4 * gr - 1, 1));
    }
    g.ZeugnisTeile[5] = textwerk::aufBreite(g.ZeugnisTeile[5], 4);
    static const SchuelerSatz::Feld wahlfach[4] = {SchuelerSatz::WAHLFACH1, SchuelerSatz::WAHLFACH2,
                                                   SchuelerSatz::WAHLFACH3, SchuelerSatz::WAHLFACH4};
    for (int j = 1; j <= 4; ++j) {
        maskenWert(g, erste + 8 + 2 * j - 1, g.AktSchueler.text(wahlfach[j - 1]));
        maskenWert(g, erste + 8 + 2 * j, g.ZeugnisTeile[5].mid(j - 1, 1));
    }
}

void NotenFeld(VlGlobal& g, int n)
{
    g.ZeugnisTeile[7] = SportbefreiungGezeigt(g.ZeugnisTeile[7]);
    maskenWert(g, n, g.ZeugnisTeile[7]);
}

QString SportbefreiungGezeigt(const QString& gespeichert)
{
    return gespeichert == QLatin1String(" ") ? QStringLiteral("0") : gespeichert;
}

bool NotenplatzGezeigt(const FspFaecher& tabelle, int platz) { return platz >= 1 && platz <= tabelle.anzahl; }

} // namespace velto
