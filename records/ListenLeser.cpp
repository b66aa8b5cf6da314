/*
 * Reads Windows-1252 list input held whole in memory. A file is loaded once, its name found
 * whatever its case. After that, element takes one comma- or line-separated item, zeile takes the
 * rest of a line, and zahl reads one item as a bounded integer. All three advance the same read
 * position, so calls interleave in file order. After each element, the flags tell whether the last
 * item was cut short and whether a comma followed it.
 */
#include "records/ListenLeser.h"

#include "platform/codepage/CodePage.h"
#include "platform/journal/DateiLesen.h"
#include "records/Dateinamen.h"


namespace velto {

ListenLeser::ListenLeser(const QByteArray& content) : m_data(content) {}

bool ListenLeser::ladeDatei(const QString& path, QString* error)
{
    GeleseneDatei d = GewoehnlicheDateiLesen(DateiPfad(path), EingabeHoechstens);
    // A missing file gets the layer's own message; any other failure passes on the reader's
    // reason.
    if (!d.gelesen()) {
        if (error)
            *error = d.zustand == GeleseneDatei::Fehlt ? QStringLiteral("Die Datei fehlt.") : d.grund;
        return false;
    }
    m_data = std::move(d.inhalt);
    // The position is reset so reading starts at the first byte of the new content.
    m_pos = 0;
    m_error.clear();
    return true;
}

bool ListenLeser::atLineEnd() const
{
    return m_pos < m_data.size() && (m_data.at(m_pos) == '\r' || m_data.at(m_pos) == '\n');
}

void ListenLeser::skipLineEnd()
{
    if (m_pos >= m_data.size())
        return;
    // CR LF counts as one line end; a lone CR or LF also ends a line.
    if (m_data.at(m_pos) == '\r') {
        ++m_pos;
        if (m_pos < m_data.size() && m_data.at(m_pos) == '\n')
            ++m_pos;
    } else if (m_data.at(m_pos) == '\n') {
        ++m_pos;
    }
}

bool ListenLeser::element(QString& item)
{
    item.clear();
    m_verkuerzt = false;
    m_komma = false;
    if (amEnde())
        return false;
    const qsizetype n = m_data.size();
    while (m_pos < n && (m_data.at(m_pos) == ' ' || m_data.at(m_pos) == '\t'))
        ++m_pos;
    QByteArray raw;
    if (m_pos < n && m_data.at(m_pos) == '"') {
        ++m_pos;
        bool geschlossen = false;
        while (m_pos < n) {
            qsizetype q = m_data.indexOf('"', m_pos);
            if (q < 0)
                q = n;
            raw += m_data.mid(m_pos, q - m_pos);
            m_pos = q;
            if (m_pos >= n)
                break;
            // With m_verdoppelt set, two quotes inside a quoted item stand for one, so "a""b"
            // reads as a"b; otherwise the first quote closes the item.
            if (m_verdoppelt && m_pos + 1 < n && m_data.at(m_pos + 1) == '"') {
                raw += '"';
                m_pos += 2;
                continue;
            }
            ++m_pos; // closing quote
            geschlossen = true;
            break;
        }
        m_verkuerzt = !geschlossen;
        // Text other than blanks between the closing quote and the next comma or line end is
        // dropped and marks the item as cut short.
        while (m_pos < n && m_data.at(m_pos) != ',' && !atLineEnd()) {
            if (m_data.at(m_pos) != ' ' && m_data.at(m_pos) != '\t')
                m_verkuerzt = true;
            ++m_pos;
        }
    } else {
        const qsizetype start = m_pos;
        while (m_pos < n && m_data.at(m_pos) != ',' && !atLineEnd())
            ++m_pos;
        raw = m_data.mid(start, m_pos - start);
        while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\t'))
            raw.chop(1);
    }
    // A comma, or else one line end, is consumed, so the next call starts at the next item.
    if (m_pos < n && m_data.at(m_pos) == ',') {
        ++m_pos;
        m_komma = true;
    } else
        skipLineEnd();
    item = codepage::fromCp1252(raw);
    return true;
}

bool ListenLeser::zeile(QString& line)
{
    line.clear();
    if (amEnde())
        return false;
    const qsizetype start = m_pos;
    while (m_pos < m_data.size() && !atLineEnd())
        ++m_pos;
    line = codepage::fromCp1252(m_data.constData() + start, m_pos - start);
    skipLineEnd();
    return true;
}

bool ListenLeser::zahl(int& value, int min, int max, const QString& what)
{
    value = 0;
    const QString name = what.isEmpty() ? QStringLiteral("Zahl") : what;
    QString item;
    if (!element(item)) {
        m_error = QStringLiteral("%1 fehlt: die Datei endet vorher.").arg(name);
        return false;
    }
    bool ok = false;
    const qlonglong v = item.trimmed().toLongLong(&ok);
    if (!ok) {
        m_error = QStringLiteral("%1 ist keine Zahl: \"%2\".").arg(name, item);
        return false;
    }
    // The range check runs on the 64-bit value, so with min 1 and max 6, "7" fails and the message
    // shows 7.
    if (v < min || v > max) {
        m_error = QStringLiteral("%1 liegt außerhalb von %2 bis %3: %4.").arg(name).arg(min).arg(max).arg(v);
        return false;
    }
    value = static_cast<int>(v);
    m_error.clear();
    return true;
}

} // namespace velto
