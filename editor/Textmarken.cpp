/*
 * Text marks are found, filled and listed by walking a flow's fields with FeldNaechstes, starting
 * from 0 and stopping when it answers 0. The document overloads use only the body. Filling
 * searches first and then changes the text of the one field found.
 */
#include "editor/Textmarken.h"

#include "platform/richtext/Document.h"
#include "platform/richtext/TextFlow.h"

namespace velto {

int SucheTextmarke(const richtext::TextFlow& flow, const QString& name)
{
    // A returned 0 ends the walk, which is why 0 can stand for "not found".
    for (int id = flow.FeldNaechstes(0); id != 0; id = flow.FeldNaechstes(id)) {
        if (flow.FeldText(id) == name)
            return id;
    }
    return 0;
}

int SucheTextmarke(const richtext::Document& dokument, const QString& name)
{
    return SucheTextmarke(dokument.body(), name);
}

bool SetzeTextmarke(richtext::TextFlow& flow, const QString& name, const QString& text)
{
    const int id = SucheTextmarke(flow, name);
    if (id == 0)
        return false;
    // The answer is what setFeldText reports.
    return flow.setFeldText(id, text);
}

bool SetzeTextmarke(richtext::Document& dokument, const QString& name, const QString& text)
{
    return SetzeTextmarke(dokument.body(), name, text);
}

QStringList TextmarkenListe(const richtext::TextFlow& flow)
{
    QStringList l;
    for (int id = flow.FeldNaechstes(0); id != 0; id = flow.FeldNaechstes(id))
        l << flow.FeldText(id);
    return l;
}

} // namespace velto
