#include "entry/secondary/Schluesselliste.h"

#include "records/Texte.h"
#include "records/VlGlobal.h"
#include "reporttext/Bausteine.h"

namespace velto {

namespace {

constexpr int SlotAnzahl = 36;

QString leereZeile() { return QString(79, QLatin1Char(' ')); }

bool nurBlanks(const QString& s) { return s.trimmed().isEmpty(); }

} // namespace

BausteinQuelle BausteinQuelleVon(VlGlobal& g)
{
    BausteinQuelle q;
    // Every lambda holds a reference to g, so g must outlive the returned BausteinQuelle.
    q.position = [&g](const QString& schluessel) { return BausteinPosition(g, schluessel); };
    q.schluessel = [&g](int position) { return BZ2BS(g, position); };
    q.ersteMaennlicheForm = [&g](int position) {
        BausteinLeser leser(g);
        BemerkSatz s;
        return leser.lesen(position, s) ? s.text(BemerkSatz::BEM_MAENNLICH1).trimmed() : QString();
    };
    q.text = [&g](int position, const QString& ende, const QString& suffix) {
        QString t;
        Baustein(g, position, ende, suffix, t);
        return t;
    };
    q.platzhalter = [&g](const QString& text) {
        QString t = text;
        AllePlatzhalter(g, t);
        return t;
    };
    q.trennung = TrenndateiMuster(g);
    return q;
}

QString VerweisFehltText(int position)
{
    return QStringLiteral("Der Textbaustein Nr. %1 der gespeicherten Bemerkung ist nicht mehr vorhanden; "
                          "die Zeile bleibt leer.")
        .arg(position);
}

void Schluesselliste::leeren(int n)
{
    // A negative n gives an empty list.
    m_zeilen = QList<Zeile>(std::max(n, 0));
    m_auswahl = 0;
}

void Schluesselliste::laden(const QString& liste, int zeilen, QStringList* meldungen)
{
    leeren(zeilen);
    // Stops at the smaller of `zeilen` and the 36 stored slots; lines past the 36th stay empty.
    for (int i = 0; i < zeilen && i < SlotAnzahl; ++i) {
        // Slot i is characters 3i to 3i+2, e.g. slot 2 is characters 6 to 8; a string too short
        // for a whole slot ends the loading.
        const QString slot = liste.mid(3 * i, 3);
        if (slot.size() < 3)
            break;
        // A never-filled slot of blanks counts as empty, like Chr(0) Chr(0) "0".
        if (slot.left(2) == QLatin1String("  "))
            continue;
        // The first two characters are the position: "12<" gives position 12 with suffix "<"; a
        // result below 1 leaves the line empty.
        const int n = StrZuInt(slot.left(2));
        if (n < 1)
            continue;
        const QString schluessel = m_q.schluessel(n);
        if (schluessel.isEmpty()) {
            // The library has no module there (any more): an empty line, never another module.
            if (meldungen)
                *meldungen << VerweisFehltText(n);
            continue;
        }
        Zeile& z = m_zeilen[i];
        z.position = n;
        z.schluessel = schluessel;
        // Any third character other than "<" or ">" is kept as "0".
        z.suffix = slot.at(2) == QLatin1Char('<') || slot.at(2) == QLatin1Char('>') ? slot.at(2) : QLatin1Char('0');
        // Line i-1 was set earlier in this loop, so its ending is already known here.
        z.text = m_q.text(n, vorigesEnde(i), QString(z.suffix));
    }
}

QString Schluesselliste::vorigesEnde(int i) const
{
    // The first line, or one below an empty line, gets no ending.
    if (i < 1 || i > anzahl() || m_zeilen.at(i - 1).leer())
        return QString();
    const QString form = m_q.ersteMaennlicheForm(m_zeilen.at(i - 1).position);
    return form.isEmpty() ? QString() : form.right(1);
}

QString Schluesselliste::anzeige(int i) const
{
    const Zeile& z = m_zeilen.at(i);
    if (z.leer())
        return leereZeile();
    // A key "AB" shows as "AB" padded to "AB  ", then a blank, then the text.
    return z.schluessel.left(4).leftJustified(4, QLatin1Char(' ')) + QLatin1Char(' ') + z.text;
}

QString Schluesselliste::formzeichen() const
{
    // Always 36 characters; lines past the 36th are dropped and empty lines keep "0".
    QString f(SlotAnzahl, QLatin1Char('0'));
    for (int i = 0; i < anzahl() && i < SlotAnzahl; ++i)
        if (!m_zeilen.at(i).leer())
            f[i] = m_zeilen.at(i).suffix;
    return f;
}

void Schluesselliste::auswaehlen(int i)
{
    // On an empty list the selection stays as it is.
    if (anzahl() > 0)
        m_auswahl = std::clamp(i, 0, anzahl() - 1);
}

QString Schluesselliste::schluesselText() const
{
    if (m_auswahl < 0 || m_auswahl >= anzahl())
        return QString();
    const Zeile& z = m_zeilen.at(m_auswahl);
    if (z.leer())
        return QString();
    QString t = z.schluessel.left(4).trimmed();
    if (z.suffix == QLatin1Char('<') || z.suffix == QLatin1Char('>'))
        t += z.suffix;
    return t;
}

Schluesselliste::Ergebnis Schluesselliste::schluesselAnwenden(const QString& eingabe)
{
    if (eingabe.isEmpty())
        return Ergebnis::Nichts;
    QString schluessel = eingabe;
    QString suffix;
    if (schluessel.endsWith(QLatin1Char('<')) || schluessel.endsWith(QLatin1Char('>'))) {
        suffix = schluessel.right(1);
        schluessel.chop(1);
    }
    // The box shows four characters of a line's key; when it still shows them unchanged,
    // the line's own module is meant, whatever other module shares those four characters.
    int position = 0;
    // The four characters are compared case-insensitively and only against a non-empty selected
    // line.
    if (m_auswahl < anzahl()) {
        const Zeile& z = m_zeilen.at(m_auswahl);
        if (!z.leer() && schluessel.trimmed().compare(z.schluessel.left(4).trimmed(), Qt::CaseInsensitive) == 0)
            position = m_q.position(z.schluessel);
    }
    // The library look-up uses the key padded with blanks to six characters, e.g. "AB" becomes "AB
    // ".
    if (position < 1)
        position = m_q.position(schluessel.leftJustified(6, QLatin1Char(' ')));
    if (position < 1)
        return Ergebnis::Unbekannt;
    zeileErneuern(position, suffix);
    return Ergebnis::Uebernommen;
}

void Schluesselliste::zeileErneuern(int position, const QString& suffix)
{
    if (m_auswahl < 0 || m_auswahl >= anzahl())
        return;
    const QString schluessel = m_q.schluessel(position);
    if (schluessel.isEmpty())
        return;
    Zeile z;
    z.position = position;
    z.schluessel = schluessel;
    // An empty suffix is stored as "0", while the text below gets the suffix as typed.
    z.suffix = suffix.isEmpty() ? QLatin1Char('0') : suffix.at(0);
    z.text = m_q.text(position, vorigesEnde(m_auswahl), suffix);
    m_zeilen[m_auswahl] = z;
    // On the last line the selection stays.
    if (m_auswahl < anzahl() - 1)
        ++m_auswahl;
}

bool Schluesselliste::zeileEntfernen()
{
    const int i = m_auswahl >= 0 && m_auswahl < anzahl() ? m_auswahl : 0;
    if (i >= anzahl() || m_zeilen.at(i).leer())
        return false;
    // Removing and then appending an empty line keeps the number of lines the same.
    m_zeilen.removeAt(i);
    m_zeilen.append(Zeile());
    m_auswahl = 0;
    return true;
}

QString Schluesselliste::verbundenerText() const
{
    QString text;
    for (const Zeile& z : m_zeilen) {
        // Lines whose text is only blanks add nothing, not even a blank.
        if (z.leer() || nurBlanks(z.text))
            continue;
        QString teil = z.text.trimmed();
        // platzhalter may be unset; then the trimmed text is used as it is.
        if (m_q.platzhalter)
            teil = m_q.platzhalter(teil);
        text += QLatin1Char(' ') + teil;
    }
    return text;
}

QStringList Schluesselliste::berichtsZeilen(int zeichen) const
{
    QStringList zeilen;
    QString t = verbundenerText();
    if (nurBlanks(t) || zeichen < 1)
        return zeilen;
    // Each pass cuts one report line off the front of t and leaves the remainder in rest; at most
    // 1000 report lines are made.
    for (int n = 0; n < 1000; ++n) {
        QString rest;
        ZeileTrennen(t, rest, zeichen, true, m_q.trennung);
        zeilen << t;
        if (nurBlanks(rest))
            break;
        t = rest;
    }
    return zeilen;
}

QString Schluesselliste::verweise() const
{
    QString s;
    for (int i = 0; i < anzahl(); ++i) {
        const Zeile& z = m_zeilen.at(i);
        if (!z.leer())
            s += IntZuStr(z.position) + z.suffix;
    }
    return s;
}

} // namespace velto
