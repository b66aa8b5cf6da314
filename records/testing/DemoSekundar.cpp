/*
 * Helpers that build the secondary-school demo records through a DatensatzBauer: extra subjects,
 * subject tables with blank lines, report forms, and pupils whose report data string is patched at
 * fixed character positions. DemoSchuelerAnlegen writes the base report string into ZEUGNISDATEN.
 * DemoBausteinVerweise and DemoEigeneBemerkung then read that string back, change some characters
 * and store it again, so they need a pupil whose ZEUGNISDATEN is already filled. The upper remark
 * references sit in 36 slots of three characters from position 58.
 */
#include "records/testing/DemoSekundar.h"

#include "records/Texte.h"
#include "records/testing/DemoGrunddaten.h"

namespace velto {

void DemoSekundarFaecher(DatensatzBauer& b)
{
    // Each row holds code, short name and full name; the full name is decoded as UTF-8 when the
    // subject is added.
    const char* faecher[][3] = {{"150", "L", "Latein"},
                                {"160", "PH", "Physik"},          {"170", "C", "Chemie"},
                                {"180", "B", "Biologie"},         {"190", "G", "Geschichte"},
                                {"200", "GEO", "Geographie"},     {"210", "SK", "Sozialkunde"},
                                {"220", "WR", "Wirtschaft und Recht"}, {"230", "IT", "Informationstechnologie"}};
    for (const auto& f : faecher)
        DemoFach(b, f[0], f[1], QString::fromUtf8(f[2]));
}

FspSatz& DemoZeilenSpiegel(DatensatzBauer& b, const char* code, const QString& text, const QStringList& zeilen)
{
    FspSatz& f = DemoSpiegel(b, QString::fromLatin1(code), text, zeilen);
    // Slots are 1-based for setFach and setKzE, and entries past FspSatz::Slots are ignored. For
    // example, with an empty third entry, slot 3 gets three spaces and KzE 1.
    for (int k = 1; k <= zeilen.size() && k <= FspSatz::Slots; ++k)
        if (zeilen.at(k - 1).isEmpty()) {
            f.setFach(k, QStringLiteral("   "));
            f.setKzE(k, 1);
        }
    return f;
}

ZFormSatz& DemoFormular(DatensatzBauer& b, const QString& code, const QString& text, QChar art, int zeichen,
                        int oben, int unten, int faecherzeilen, int weitere)
{
    ZFormSatz& z = b.formular(code, text);
    z.setText(ZFormSatz::ZF_STATUS, " ");
    // Only kind 'Z' gives "MASKE3Z"; every other kind, for example 'A', gives "MASKE3J".
    z.setText(ZFormSatz::ZF_MASKE, QStringLiteral("MASKE3") + (art == QLatin1Char('Z') ? QLatin1Char('Z') : QLatin1Char('J')));
    z.setZahl(ZFormSatz::ZF_BEM_ZEICHEN, zeichen);
    z.setZahl(ZFormSatz::ZF_BEM_OBEN, oben);
    z.setZahl(ZFormSatz::ZF_BEM_UNTEN, unten);
    z.setZahl(ZFormSatz::ZF_FAECHERZEILEN, faecherzeilen);
    z.setZahl(ZFormSatz::ZF_WEITERE_FAECHER, weitere);
    // The widths of the subject and grade columns are the same for every form; only the remark
    // layout and the line counts come from the caller.
    z.setZahl(ZFormSatz::ZF_ZEICHEN_FACH, 30);
    z.setZahl(ZFormSatz::ZF_ZEICHEN_NOTE, 15);
    z.setText(ZFormSatz::ZF_ZEUGNISART, QString(art));
    z.setZahl(ZFormSatz::ZF_VORNAMEN, 1);
    z.setZahl(ZFormSatz::ZF_PUNKTE, 1);
    z.setText(ZFormSatz::ZF_FREI9, " ");
    z.setText(ZFormSatz::ZF_FREI10, " ");
    return z;
}

SchuelerSatz* DemoSchuelerAnlegen(DatensatzBauer& b, const DemoSchueler& p)
{
    SchuelerSatz* s = b.schueler(QString::fromUtf8(p.klasse), QString::fromUtf8(p.familienname),
                                 QString::fromUtf8(p.rufname), QString::fromLatin1(p.geschlecht));
    // A null pupil is passed on, and callers skip it.
    if (!s)
        return nullptr;
    const QString rel = QString::fromLatin1(p.religion);
    s->setText(SchuelerSatz::VORNAMEN, QString::fromUtf8(p.rufname));
    // "W" gives salutation "2"; any other gender gives "1".
    s->setText(SchuelerSatz::ANREDE, QString::fromLatin1(p.geschlecht) == QLatin1String("W") ? "2" : "1");
    DemoGeburt(*s, 2024);
    // Ethics pupils get the confession "OB"; any other religion is copied unchanged into both
    // fields.
    s->setText(SchuelerSatz::BEKENNTNIS, rel == QLatin1String("Eth") ? QStringLiteral("OB") : rel);
    s->setText(SchuelerSatz::RELIGION_ETHIK, rel);
    s->setText(SchuelerSatz::FREMDSPRACHE1, "E");
    s->setText(SchuelerSatz::FORMULAR, QString::fromLatin1(p.formular));
    s->setText(SchuelerSatz::VERSAEUMNISSE, "   2");
    s->setText(SchuelerSatz::UNENTSCHULDIGT, "   0");
    // The field is 13 NUL characters, not spaces.
    s->setText(SchuelerSatz::ENGLBEMERKUNG, QString(13, QChar(0)));
    QString z = DatensatzBauer::leereZeugnisdaten(p.art, QString::fromLatin1(p.fsp));
    // Empty reference slots, no grades past the table, no class goal, no sport exemption.
    z.replace(58, 108, (IntZuStr(0) + QLatin1Char('0')).repeated(36));
    // left(44) keeps the inserted text from running past the 44 characters it replaces.
    z.replace(167, 44, (IntZuStr(0) + QLatin1Char('0')).repeated(15).left(44));
    const QString noten = QString::fromLatin1(p.noten);
    // The grades start at position 4, are padded with '-' to 30 characters and are cut if longer.
    // For example, "23" becomes "23" followed by 28 dashes.
    z.replace(4, 30, noten.leftJustified(30, QLatin1Char('-'), true));
    z[54] = QLatin1Char('-');
    z[55] = QLatin1Char('-');
    z.replace(215, 3, QStringLiteral("-  "));
    s->setText(SchuelerSatz::ZEUGNISDATEN, z);
    return s;
}

void DemoBausteinVerweise(SchuelerSatz& s, const QList<std::pair<int, QChar>>& verweise)
{
    QString z = s.text(SchuelerSatz::ZEUGNISDATEN);
    // At most 36 references are written; reference i goes to the slot at 58 + 3·i. For example,
    // the first pair {4, '<'} replaces positions 58 to 60.
    for (int i = 0; i < verweise.size() && i < 36; ++i)
        z.replace(58 + 3 * i, 3, IntZuStr(verweise.at(i).first) + verweise.at(i).second);
    s.setText(SchuelerSatz::ZEUGNISDATEN, z);
}

void DemoEigeneBemerkung(SchuelerSatz& s)
{
    QString z = s.text(SchuelerSatz::ZEUGNISDATEN);
    // Position 56 set to 'J' marks the upper remark block as the pupil's own text.
    z[56] = QLatin1Char('J');
    s.setText(SchuelerSatz::ZEUGNISDATEN, z);
}

} // namespace velto
