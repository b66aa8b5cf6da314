#include "reporttext/Bausteine.h"

#include "platform/dialogs/Dialogs.h"
#include "records/dienste/ZeugnisDienste.h"
#include "reporttext/Tastenmodus.h"
#include "reporttext/Textwerk.h"

namespace velto {

// --- Expansion ---

void AllePlatzhalter(VlGlobal& g, QString& text)
{
    // Every placeholder of the module, not only the first: a module that names the pupil
    // twice must not lose the second name.
    Platzhalter(g, text);
}

void ErsetzeBausteine(VlGlobal& g, QString& folge, QString& vorher)
{
    QString r;
    BausteinSuche suche(g);
    qsizetype j = 1; // position 0 holds the opening "#"
    while (j < folge.size()) {
        const qsizetype h = folge.indexOf(QLatin1Char('#'), j);
        if (h < 0)
            break;
        if (h > j) {
            QString k = folge.mid(j, h - j);
            QString suffix;
            if (k.size() > 1 && (k.endsWith(QLatin1Char('<')) || k.endsWith(QLatin1Char('>')))) {
                suffix = k.right(1);
                k.chop(1);
            }
            if (suche.position(k) < 1) {
                msgBox(QStringLiteral("Falscher Schlüssel für Textbausteine: ") + k, QStringLiteral("Bemerkungen"));
            } else {
                // The search left the module in AktBemerk: its form is what Baustein would
                // read again at that list position.
                QString m = textwerk::trim(
                    BausteinForm(g.AktBemerk, IstMaennlich(g.AktSchueler), suffix, vorher));
                AllePlatzhalter(g, m);
                r += m + QLatin1Char(' ');
                vorher = m.isEmpty() ? QString() : QString(m.back());
            }
        }
        j = h + 1;
    }
    folge = r;
}

BausteinErsetzer BausteinErsetzerFuer(VlGlobal& g)
{
    return [&g](const QString& folge, QString& vorher) {
        QString f = folge;
        ErsetzeBausteine(g, f, vorher);
        return f;
    };
}

} // namespace velto
