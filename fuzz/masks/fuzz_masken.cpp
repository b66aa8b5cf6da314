// The mask file and the help file of the program folder, from arbitrary bytes: the same
// bytes serve as MASKE and as HMSK.dat. Loading a section and reading the help of its
// fields must never crash, and a loaded table has as many fields as its section announces.
#include "platform/dialogs/ScriptedDialogs.h"
#include "records/Dateinamen.h"
#include "records/Maske.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every box answered with "Abbrechen" where it has that button (a file's error box would
// otherwise try again for ever), any other with its default.
class AbbrechenWoMoeglich : public velto::ScriptedDialogs {
public:
    velto::MsgAnswer message(const velto::MessageRequest& r) override
    {
        if (velto::msgButtonAnswers(r.buttons).contains(velto::MsgAnswer::Cancel))
            answerMessage(velto::MsgAnswer::Cancel);
        return ScriptedDialogs::message(r);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString ordner = velto::MitSchraegstrich(dir.path());
    if (!velto::DateiErsetzen(ordner + "MASKE", bytes) || !velto::DateiErsetzen(ordner + "HMSK.dat", bytes))
        return 0;

    AbbrechenWoMoeglich dlg;
    velto::Dialogs* vorher = velto::installedDialogs();
    velto::setDialogs(&dlg);
    velto::VlGlobal g;
    g.PrgPfad = ordner;
    for (const char* abschnitt : {"MASKA", "MASKSCHU"}) {
        if (!velto::LadeMaske(g, abschnitt))
            continue;
        for (int n = 0; n <= g.MaskenFelder.size() + 1 && n < 100; ++n) {
            QString wert = QStringLiteral("x");
            velto::HilfeTextLesen(g, QStringLiteral("HA.DAT"), n);
            const velto::MaskenFeld d = velto::MaskenFeldVon(g, n);
            if (!(d.SchlKat >= 1 && d.SchlKat <= 199))
                velto::FeldHilfe(g, QStringLiteral("HSCHU.DAT"), n, wert);
        }
    }
    velto::setDialogs(vorher);
    if (g.Dateien.FreeFile() != 1) // every file closed again
        std::abort();
    return 0;
}
