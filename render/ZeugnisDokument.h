#pragma once
// The document a card is filled into. The renderer loads the template through this port and
// then works on its rich-text document only, so every step runs without a window; the editor
// window offers the same port over its control, and tests use the one in memory.
#include "platform/richtext/Document.h"

#include <QString>

namespace velto::render {

class ZeugnisDokument {
public:
    virtual ~ZeugnisDokument() = default;
    // Loads an RTF template, replacing the document, takes over the page geometry the file
    // was saved with and names the document (the window caption).
    virtual richtext::Result ladeVorlage(const QString& pfad, const QString& titel) = 0;
    virtual richtext::Document& dokument() = 0;
};

// The document in memory, for rendering without a window.
class SpeicherDokument : public ZeugnisDokument {
public:
    richtext::Result ladeVorlage(const QString& pfad, const QString& titel) override;
    richtext::Document& dokument() override { return m_dokument; }
    QString titel() const { return m_titel; }

private:
    richtext::Document m_dokument;
    QString m_titel;
};

// Moves the page's text by the report margins of the print settings (cm; negative: left or
// up) without changing its width or height: a margin grows by the offset and its opposite
// shrinks by it, neither below 0.
void RaenderVerschieben(richtext::Document& d, double randObenCm, double randLinksCm);

} // namespace velto::render
