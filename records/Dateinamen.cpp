#include "records/Dateinamen.h"

#include "platform/codepage/CodePage.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Journal.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"
#include "records/Dateien.h"

#include <QDir>
#include <sys/stat.h>

namespace velto {

QString MitSchraegstrich(const QString& folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString DateiImOrdner(const QString& folder, const QString& name)
{
    const QString exact = MitSchraegstrich(folder) + name;
    if (name.isEmpty() || AustauschPfadDa(exact))
        return exact;
    const QString anders = AndereSchreibweise(exact);
    return anders.isEmpty() ? exact : anders;
}

QString DateiPfad(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return DateiImOrdner(QString(), path);
    return DateiImOrdner(path.left(slash + 1), path.mid(slash + 1));
}

QString AndereSchreibweise(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString dir = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    if (name.isEmpty())
        return QString();
    // The folder's names, read once for the operation that asks (OrdnerNamen.h).
    const std::optional<QString> e = NameImOrdner(dir.isEmpty() ? QStringLiteral(".") : dir, name);
    return e && *e != name ? dir + *e : QString();
}

GeleseneDatei GefundeneDateiLesen(const QString& path, qint64 hoechstens, LinkHinaus link, QString* gefunden)
{
    return GefundeneDateiLesen(Ordnerplatz(path), hoechstens, link, gefunden);
}

GeleseneDatei GefundeneDateiLesen(const Ordnerplatz& platz, qint64 hoechstens, LinkHinaus link, QString* gefunden)
{
    if (gefunden)
        *gefunden = platz.pfad();
    GeleseneDatei d = GewoehnlicheDateiLesenAm(platz, hoechstens, link);
    if (d.zustand != GeleseneDatei::Fehlt)
        return d;
    // Looked for in the folder as it was opened for the name; the other spelling is its neighbour.
    const std::optional<QString> e = NameImOrdner(platz);
    const QString& path = platz.pfad();
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!e || *e == name || name.isEmpty())
        return d;
    const Ordnerplatz anders(platz, path.left(path.size() - name.size()) + *e);
    if (gefunden)
        *gefunden = anders.pfad();
    return GewoehnlicheDateiLesenAm(anders, hoechstens, link);
}

bool DateiVorhanden(const QString& path)
{
    // A link out of a data folder stands there too: its readers say why they do not read it.
    // Where nothing stands at the name as spelled, a spelling in another case is looked at.
    struct stat st {};
    if (DateiStand(path, st, true))
        return S_ISREG(st.st_mode);
    const QString anders = AndereSchreibweise(path);
    return !anders.isEmpty() && DateiStand(anders, st, true) && S_ISREG(st.st_mode);
}

qint64 DateiGroesse(const QString& path)
{
    struct stat st {};
    bool da = DateiStand(path, st);
    if (!da) {
        const QString anders = AndereSchreibweise(path);
        da = !anders.isEmpty() && DateiStand(anders, st);
    }
    return da && S_ISREG(st.st_mode) ? qint64(st.st_size) : -1;
}

QString SicherName(const QString& name)
{
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            out[i] = QLatin1Char('-');
        else if (c.unicode() < 32 || c.unicode() == 127)
            out[i] = QLatin1Char('_');
    }
    // Runs of dots: ".." could name the parent folder once the name is joined to a path.
    qsizetype i = 0;
    while (i < out.size()) {
        if (out.at(i) != QLatin1Char('.')) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < out.size() && out.at(j) == QLatin1Char('.'))
            ++j;
        if (j - i >= 2 || (i == 0 && j == out.size()))
            for (qsizetype k = i; k < j; ++k)
                out[k] = QLatin1Char('_');
        i = j;
    }
    return out;
}

bool DateiErsetzen(const QString& path, const QByteArray& content, QString* error, int* offen, QString* ort)
{
    // Its folder looked up once (within an operation, the one it opened for all its files); the
    // name looked at and the file written in the folder so opened. Where nothing stands at the
    // name as given, a spelling of it in another case the folder holds is kept.
    const Ordnerplatz genau(path);
    const qsizetype schnitt = path.lastIndexOf(QLatin1Char('/'));
    const QString name = path.mid(schnitt + 1);
    if (genau && !name.isEmpty()) {
        const PlatzArt art = ArtAmPlatz(genau);
        if (art == PlatzArt::Fehlt || art == PlatzArt::Unbekannt) {
            // Looked for in the folder as it was opened for the name, not by its path again.
            if (const std::optional<QString> e = NameImOrdner(genau); e && *e != name) {
                const Ordnerplatz gefunden(genau, path.left(schnitt + 1) + *e);
                return DateiErsetzen(gefunden, content, error, offen, ort);
            }
        }
    }
    return DateiErsetzen(genau, content, error, offen, ort);
}

bool DateiErsetzen(const Ordnerplatz& platz, const QByteArray& content, QString* error, int* offen, QString* ort)
{
    if (ort)
        *ort = platz.pfad();
    if (!DateiGanzErsetzen(platz, content, error, offen))
        return false;
    OrdnerNameDa(platz.pfad());
    return true;
}

QByteArray TextZeilen(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines) {
        out += codepage::toCp1252(l);
        out += "\r\n";
    }
    return out;
}

bool TextDateiSchreiben(const QString& path, const QStringList& lines, QString* error)
{
    return DateiErsetzen(path, TextZeilen(lines), error);
}

bool TextDateiSchreiben(const OffenerOrdner& ordner, const QString& name, const QStringList& lines, QString* error)
{
    if (!DateiGanzErsetzen(ordner, name, TextZeilen(lines), error))
        return false;
    OrdnerNameDa(ordner.datei(name));
    return true;
}

QStringList TextZeilenLesen(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    const qsizetype n = bytes.size();
    while (i < n) {
        const char c = bytes.at(i);
        if (c == '\r' || c == '\n') {
            lines << codepage::fromCp1252(bytes.constData() + start, i - start);
            if (c == '\r' && i + 1 < n && bytes.at(i + 1) == '\n')
                ++i;
            ++i;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < n)
        lines << codepage::fromCp1252(bytes.constData() + start, n - start);
    return lines;
}

} // namespace velto
