#include "masterdata/Verwendung.h"

#include "records/Dateien.h"
#include "records/Dateinamen.h"
#include "records/Texte.h"
#include "records/Wahlpflichtzeilen.h"
#include "records/dienste/Zeiger.h"
#include "reporttext/Formular.h"
#include "reporttext/Textwerk.h"
#include "platform/journal/Journal.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <functional>

namespace velto {

namespace {

QString gefaltet(QString s)
{
    s = textwerk::trim(s);
    Umlaute(s);
    return s;
}

QString dreiZeichen(const QString& code) { return code.left(3).leftJustified(3, QLatin1Char(' ')); }

// Every live record of a data file in file order; false (with the file named in *fehler) when
// the file cannot be read to its end.
template <class R>
bool alleLesen(const QString& pfad, const std::function<void(const R&)>& tun, QString* fehler)
{
    // A data set without the file holds no such record; anything else at its name is unread.
    const QString datei = DateiPfad(pfad);
    if (!AustauschPfadDa(datei))
        return true;
    SatzDatei d;
    if (!DateiVorhanden(datei) || !d.oeffnen(datei, R::Laenge, true)) {
        *fehler = QDir::toNativeSeparators(datei);
        return false;
    }
    const qint64 n = d.anzahl();
    for (qint64 i = 1; i <= n; ++i) {
        R s;
        if (!d.lesen(i, s)) {
            *fehler = QDir::toNativeSeparators(pfad);
            return false;
        }
        if (s.roh().at(0) != '*')
            tun(s);
    }
    return true;
}

struct Schuelerzeile {
    QString klasse;
    QString name;
};

// The pupils for whom `nennt` holds, each as "Klasse <class>: <family name>, <call name>",
// ordered by class and name.
QStringList schueler(VlGlobal& g, const std::function<bool(const SchuelerSatz&)>& nennt, QString* fehler)
{
    QList<Schuelerzeile> zeilen;
    alleLesen<SchuelerSatz>(
        ZeigerDatenPfad(g, ZeigerArt::DZSN),
        [&](const SchuelerSatz& s) {
            if (nennt(s))
                zeilen << Schuelerzeile{textwerk::trim(s.text(SchuelerSatz::KLASSE)),
                                        textwerk::trim(s.text(SchuelerSatz::FAMILIENNAME)) + QStringLiteral(", ")
                                            + textwerk::trim(s.text(SchuelerSatz::RUFNAME))};
        },
        fehler);
    std::stable_sort(zeilen.begin(), zeilen.end(), [](const Schuelerzeile& a, const Schuelerzeile& b) {
        const QString ka = gefaltet(a.klasse), kb = gefaltet(b.klasse);
        return ka != kb ? ka < kb : gefaltet(a.name) < gefaltet(b.name);
    });
    QStringList aus;
    for (const Schuelerzeile& z : std::as_const(zeilen))
        aus << QStringLiteral("Klasse %1: %2").arg(z.klasse, z.name);
    return aus;
}

// Whether a pupil's code `c` takes the record of `art` whose key is `schluessel`: the one the
// index's search finds for it, by the index's order and match rule, as the windows and the card
// search, without the record buffer an editor shows. `ersatz`: a code that finds none takes
// this record in its stead. Each code is looked up once; the first file that cannot be read is
// kept in *fehler.
std::function<bool(const QString&)> nimmtDen(VlGlobal& g, ZeigerArt art, const QString& schluessel, bool ersatz,
                                             QString* fehler)
{
    return [&g, art, schluessel, ersatz, fehler, gefunden = QHash<QString, bool>()](const QString& c) mutable {
        if (const auto it = gefunden.constFind(c); it != gefunden.cend())
            return *it;
        QString such = c;
        const ZeigerFund fund = ZeigerFinden(g, art, such, ZeigerLesen::OhneBox);
        if (!fund.fehler.isEmpty() && fehler->isEmpty())
            *fehler = fund.fehler;
        const bool ja = fund.slot >= 1 ? ZeigerSchluessel(art, fund.satz) == schluessel : ersatz && fund.fehler.isEmpty();
        gefunden.insert(c, ja);
        return ja;
    };
}

} // namespace

Verwendung FaecherspiegelVerwendung(VlGlobal& g, const FspSatz& tabelle)
{
    const QString code = textwerk::trim(tabelle.text(FspSatz::FSP_SCHLUESSEL));
    Verwendung v;
    v.was = QString::fromUtf8("Der Fächerspiegel „%1“").arg(code);
    v.folge = QString::fromUtf8("Ohne ihn können ihre Zeugnisse weder erfasst noch erstellt werden.");
    const QString schluessel = SKeyFspSt(tabelle);
    const bool ersatz = schluessel == QLatin1String("000");
    // The table a pupil's window and card take is the one the index's search finds for his code;
    // one whose code finds none takes "000" in its stead, in his window's grade look-ups and on
    // his card: he uses "000" too.
    auto nimmt = nimmtDen(g, ZeigerArt::FspSt, schluessel, ersatz, &v.fehler);
    v.wer = schueler(
        g, [&](const SchuelerSatz& s) { return nimmt(s.zeugnisdaten(SchuelerSatz::Z_FAECHERSPIEG)); }, &v.fehler);
    return v;
}

Verwendung FormularVerwendung(VlGlobal& g, const ZFormSatz& formular)
{
    const QString code = textwerk::trim(formular.text(ZFormSatz::ZF_FORMULARNAME));
    Verwendung v;
    v.was = QString::fromUtf8("Die Formularbeschreibung „%1“").arg(code);
    v.folge = QString::fromUtf8("Ohne sie können ihre Zeugnisse nicht erfasst werden.");
    const QString eigener = SKeyZForm(formular);
    // Another live form of the same code stands in for it.
    int gleiche = 0;
    if (!alleLesen<ZFormSatz>(
            ZeigerDatenPfad(g, ZeigerArt::ZForm), [&](const ZFormSatz& z) { gleiche += SKeyZForm(z) == eigener; },
            &v.fehler))
        return v;
    if (gleiche > 1)
        return v;
    auto nimmt = nimmtDen(g, ZeigerArt::ZForm, eigener, false, &v.fehler);
    // His code as the windows and the card ask for it: at a vocational school the one his report
    // kind names, whatever his FORMULAR holds; elsewhere his FORMULAR. An empty one asks for none.
    const QString schulart = textwerk::trim(g.AktSchule.text(SchulSatz::S_SCHULART));
    v.wer = schueler(
        g,
        [&](const SchuelerSatz& s) {
            const QString c =
                ZFormCode(schulart, s.zeugnisdaten(SchuelerSatz::Z_ZEUGNISART), s.wert(SchuelerSatz::FORMULAR));
            return !c.isEmpty() && nimmt(c);
        },
        &v.fehler);
    return v;
}

Verwendung FachVerwendung(VlGlobal& g, const FachSatz& fach)
{
    const QString code = dreiZeichen(fach.text(FachSatz::F_KURZBEZ));
    Verwendung v;
    v.was = QString::fromUtf8("Das Fach „%1“").arg(code.trimmed());
    v.folge = QString::fromUtf8("Wird es gelöscht, fehlt auf diesen Zeugnissen der Name des Fachs, und Zeugnisse mit "
                                "einer Note in diesem Fach werden nicht mehr erstellt.");
    if (code.trimmed().isEmpty())
        return v;
    // Another live subject of the same code stands in for it.
    int gleiche = 0;
    for (const QString& k : std::as_const(g.FachKuerzel))
        gleiche += dreiZeichen(k) == code;
    if (gleiche > 1)
        return v;

    QString fehler;
    QStringList tabellen;
    alleLesen<FspSatz>(
        ZeigerDatenPfad(g, ZeigerArt::FspSt),
        [&](const FspSatz& t) {
            QStringList plaetze;
            for (int k = 1; k <= FspSatz::Slots; ++k)
                if (dreiZeichen(t.fach(k)) == code)
                    plaetze << QString::number(k);
            if (!plaetze.isEmpty())
                tabellen << QString::fromUtf8("Fächerspiegel %1, Platz %2")
                                .arg(textwerk::trim(t.text(FspSatz::FSP_SCHLUESSEL)), plaetze.join(QStringLiteral(", ")));
        },
        &fehler);
    static const SchuelerSatz::Feld kurse[] = {
        SchuelerSatz::FREMDSPRACHE1, SchuelerSatz::FREMDSPRACHE2, SchuelerSatz::FREMDSPRACHE3,
        SchuelerSatz::FREMDSPRACHE4, SchuelerSatz::RELIGION_ETHIK, SchuelerSatz::WAHLPFLICHTF1,
        SchuelerSatz::WAHLPFLICHTF2, SchuelerSatz::WAHLPFLICHTF3, SchuelerSatz::WAHLPFLICHTF4,
        SchuelerSatz::WAHLFACH1,     SchuelerSatz::WAHLFACH2,     SchuelerSatz::WAHLFACH3,
        SchuelerSatz::WAHLFACH4};
    QString fehlerSchueler;
    const QStringList wer = schueler(
        g,
        [&](const SchuelerSatz& s) {
            if (std::any_of(std::begin(kurse), std::end(kurse),
                            [&](SchuelerSatz::Feld f) { return dreiZeichen(s.text(f)) == code; }))
                return true;
            // The compulsory-elective rows of the report data name their subjects themselves
            // and print them on the card; they are read as the entry window and the card read
            // them (the fourth row beside its flags).
            const QString zeilen = s.zeugnisdaten(SchuelerSatz::Z_NOTEN_WPFL);
            for (int r = 0; r < WpflZeilenHoechstens; ++r)
                if (dreiZeichen(WpflZeileGelesen(zeilen, r).code) == code)
                    return true;
            return false;
        },
        &fehlerSchueler);
    v.wer = tabellen + wer;
    v.fehler = !fehler.isEmpty() ? fehler : fehlerSchueler;
    return v;
}

QString VerwendungFrage(const Verwendung& v, int hoechstens)
{
    const QString zeile = QStringLiteral("\r\n");
    QString text;
    if (!v.fehler.isEmpty())
        text += QString::fromUtf8("%1 wird vielleicht noch verwendet: %2 kann nicht gelesen werden.").arg(v.was, v.fehler)
            + zeile;
    if (!v.wer.isEmpty()) {
        text += QString::fromUtf8("%1 wird noch verwendet von:").arg(v.was) + zeile;
        for (int i = 0; i < v.wer.size() && i < hoechstens; ++i)
            text += QStringLiteral("  ") + v.wer.at(i) + zeile;
        if (v.wer.size() > hoechstens)
            text += QString::fromUtf8("  und %1 weiteren").arg(v.wer.size() - hoechstens) + zeile;
        text += v.folge + zeile;
    }
    return text + zeile + QString::fromUtf8("Wollen Sie diesen Datensatz trotzdem löschen?");
}

} // namespace velto
