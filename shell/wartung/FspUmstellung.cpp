#include "shell/wartung/FspUmstellung.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/DateiLesen.h"
#include "records/Dateinamen.h"
#include "records/Maske.h"
#include "platform/journal/Austausch.h"
#include "records/dienste/Mehrplatz.h"
#include "platform/journal/Datenordner.h"

#include <QDir>
#include <QFileInfo>

namespace velto {

namespace {

constexpr int kSlots = 30;
constexpr int kAltSlot = 7;   // code 3, flag E 2, flag D 2
constexpr int kNeuSlot = 10;  // code 3, flag E 2, flag D 2, weight 3
constexpr int kAltText = 214;
constexpr int kNeuText = 304;
constexpr int kTextLaenge = 50;
constexpr int kErkennung = 17; // flag E of slot 2 in the new layout

qint16 int16An(const QByteArray& b, int off)
{
    return qint16(quint8(b.at(off)) | (quint8(b.at(off + 1)) << 8));
}

bool istStatus(char c) { return c == ' ' || c == '*'; }

} // namespace

QString FspSicherungName() { return QStringLiteral("FspSt.DAT.bak"); }

QString FspArbeitsdateiName() { return QStringLiteral("ReorgSav.DAT"); }

QByteArray FspSatzUmstellen(const QByteArray& alt)
{
    QByteArray neu(FspSatz::Laenge, ' ');
    neu.replace(0, 4, alt.left(4)); // status and code
    for (int k = 0; k < kSlots; ++k) {
        const int a = 4 + kAltSlot * k;
        const int n = 4 + kNeuSlot * k;
        neu.replace(n, kAltSlot, alt.mid(a, kAltSlot));
        // bytes n + 7 .. n + 9: the weight, blank
    }
    neu.replace(kNeuText, kTextLaenge, alt.mid(kAltText, kTextLaenge));
    return neu;
}

FspDateiArt FspDateiPruefen(const QByteArray& inhalt)
{
    if (inhalt.size() < kErkennung + 2)
        return FspDateiArt::Neu;
    if (int16An(inhalt, kErkennung) <= 2)
        return FspDateiArt::Neu;
    const qsizetype n = inhalt.size();
    if (n % FspSatzAltLaenge != 0)
        return FspDateiArt::Unpassend;
    if (n % FspSatz::Laenge == 0) {
        // Whole records of either length: only if every old record starts with a status byte.
        for (qsizetype off = 0; off < n; off += FspSatzAltLaenge)
            if (!istStatus(inhalt.at(off)))
                return FspDateiArt::Unpassend;
    }
    return FspDateiArt::Alt;
}

Neuaufbau FspDateiUmstellen(const QByteArray& alt)
{
    QByteArray umgestellt;
    const int n = int(alt.size() / FspSatzAltLaenge);
    umgestellt.reserve(qsizetype(n) * FspSatz::Laenge);
    for (int i = 0; i < n; ++i)
        umgestellt += FspSatzUmstellen(alt.mid(qsizetype(i) * FspSatzAltLaenge, FspSatzAltLaenge));
    // Deleted records are dropped and the rest keyed as the rebuild does it.
    Neuaufbau nb = SatzdateiNeuAufbauen(umgestellt, FspSatz::Laenge,
                                        [](const QByteArray& s) { return ZeigerSchluessel(ZeigerArt::FspSt, s); });
    return nb;
}

UmstellErgebnis FspStUmstellung(VlGlobal& g, const WartungsUmgebung& u)
{
    const QString pfad = ZeigerDatenPfad(g, ZeigerArt::FspSt);
    // Read only as a plain file and within what the file can hold: the load does not read this
    // file, and a pipe or a device at its name would hold the start-up for ever.
    const GeleseneDatei gelesen = GewoehnlicheDateiLesen(pfad, SatzdateiHoechstens(FspSatz::Laenge));
    if (gelesen.zustand == GeleseneDatei::Fehlt)
        return UmstellErgebnis::NichtNoetig;
    if (!gelesen.gelesen()) {
        msgBox(QStringLiteral("Die Fächerspiegeldatei %1 kann nicht gelesen werden: %2. Sie wird nicht umgestellt.")
                   .arg(QDir::toNativeSeparators(pfad), gelesen.grund),
               AnwendungsTitel, MsgIcon::Warning);
        return UmstellErgebnis::Abgelehnt;
    }
    const QByteArray& alt = gelesen.inhalt;

    switch (FspDateiPruefen(alt)) {
    case FspDateiArt::Neu:
        return UmstellErgebnis::NichtNoetig;
    case FspDateiArt::Unpassend:
        msgBox(QStringLiteral("Die Fächerspiegeldatei %1 hat nicht die Länge einer Datei im alten Format und wird nicht umgestellt.")
                   .arg(pfad),
               AnwendungsTitel, MsgIcon::Warning);
        return UmstellErgebnis::Abgelehnt;
    case FspDateiArt::Alt:
        break;
    }

    const Alleinnutzung allein(g, QStringLiteral("Die Umstellung der Fächerspiegeldatei"));
    if (!allein)
        return UmstellErgebnis::Abgelehnt;

    msgBox(QStringLiteral("Alte Fächerspiegeldatei"), AnwendungsTitel);
    if (u.status)
        u.status(QStringLiteral("Erstelle Sicherungsdatei"));
    const Neuaufbau nb = FspDateiUmstellen(alt);
    if (u.status)
        u.status(QStringLiteral("Erstelle Indexdatei. Bitte warten....."));

    DateiAustausch a(u.dateien, QStringLiteral("Umstellung der Fächerspiegeldatei"));
    a.ersetzen(pfad, nb.daten, DateiImOrdner(MitSchraegstrich(QFileInfo(pfad).path()), FspSicherungName()));
    a.ersetzen(ZeigerDateiPfad(g, ZeigerArt::FspSt), ZeigerBytes(nb.ordnung));
    // The work file of an earlier program's conversion holds nothing this one needs; it goes
    // with the change (what else stands at its name is not this program's to remove).
    const QString arbeitsdatei = DateiImOrdner(MitSchraegstrich(QFileInfo(pfad).path()), FspArbeitsdateiName());
    if (ArtVon(arbeitsdatei) == PlatzArt::Datei)
        a.entfernen(arbeitsdatei);
    QString fehler;
    const bool ok = a.ausfuehren(&fehler);
    if (ok) {
        a.abschliessen();
        LadePntFspSt(g);
    }
    if (u.status)
        u.status(QString());
    if (!ok) {
        msgBox(SchreibfehlerText(ZeigerDatenName(ZeigerArt::FspSt), fehler), QStringLiteral("Externes Zeugnisprogramm"),
               MsgIcon::Critical);
        return UmstellErgebnis::Fehler;
    }
    return UmstellErgebnis::Umgestellt;
}

} // namespace velto
