// The file layer's words say what is there: a link with its target (or that its target could not
// be read), a folder moved away, a file at a folder's place, the size a file too large was found
// with.
#include "platform/journal/DateiLesen.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/Fehlertexte.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace velto;

namespace {
// Decodes UTF-8 literals, so the umlauts in the expected German phrases reach QString intact.
QString u(const char* s) { return QString::fromUtf8(s); }
} // namespace

// Each case lays one state on disk, then checks that the text made for it holds every expected
// phrase and none of the phrases that would describe another state.
TEST(Worte, DieMeldungNenntWasDaSteht)
{
    QTemporaryDir tmp;
    const QString daten = tmp.path() + u("/Daten");
    const QString aussen = tmp.path() + u("/aussen");
    // One case: what it lays (legen is false when that fails), how its text is got, the phrases it
    // must hold and those it must not.
    struct Fall {
        const char* was;
        std::function<bool()> legen;
        std::function<QString()> text;
        QStringList enthaelt;
        QStringList nicht;
    };
    // ordnerText(nr) gives a closure asking OrdnerFehlerText about the data folder with errno nr.
    // It holds daten by reference, which lives for the whole test, and nr by value.
    const auto ordnerText = [&](int nr) { return [&daten, nr] { return OrdnerFehlerText(daten, nr); }; };
    const Fall faelle[] = {
        {"a link at the data folder", [&] { return QDir().mkpath(aussen) && QFile::link(aussen, daten); }, ordnerText(ENOTDIR),
         {u("An der Stelle des Ordners ") + QDir::toNativeSeparators(daten), u("eine Verknüpfung auf ") + aussen},
         {u("steht eine Datei"), u("Wo ein Ordner")}},
        {"a link in a circle at the data folder", [&] { return QFile::link(daten, daten); }, ordnerText(ELOOP),
         {u("liegt eine Verknüpfung auf ") + daten}, {u("im Kreis")}},
        {"the data folder moved away",
         [&] { return QDir().mkpath(daten) && QDir().rename(daten, tmp.path() + u("/woanders")); }, ordnerText(ENOENT),
         {u("verschoben, umbenannt oder entfernt")}, {u("Nicht vorhanden")}},
        {"a folder above it moved away", [&] { return true; },
         [&] { return OrdnerFehlerText(daten + u("/tempaq/lauf"), ENOENT); },
         {u("Der Ordner ") + QDir::toNativeSeparators(daten) + u(" ist nicht vorhanden")}, {}},
        {"a file at the data folder",
         [&] {
             // Opening for writing creates an empty file where the data folder should be.
             QFile f(daten);
             return f.open(QIODevice::WriteOnly);
         },
         ordnerText(ENOTDIR), {u("An der Stelle des Ordners ") + QDir::toNativeSeparators(daten) + u(" steht eine Datei")},
         {u("Verknüpfung")}},
        {"a link whose target could not be read", [] { return true; },
         [&] { return OrdnerImWegGrund(daten, QString(), true); },
         {u("eine Verknüpfung, deren Ziel sich nicht lesen lässt")}, {u("auf ,"), u("auf  ")}},
        {"a record file found beyond a bound of 0",
         [&] {
             QFile f(tmp.path() + u("/DZSN.DAT"));
             // Requires all 300 bytes written, so the size found is exactly the 300 the text must
             // name.
             return f.open(QIODevice::WriteOnly) && f.write(QByteArray(300, 'x')) == 300;
         },
         [&] { return DatenDateiGrund(tmp.path() + u("/DZSN.DAT"), 0); },
         {u("größer als 0 Bytes, sie ist 300 Bytes groß")}, {}},
    };
    // The temporary folder is emptied before each case, so one case's link or file is not the next
    // case's state.
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // QDir::System also lists broken links, such as the link in a circle, which would
        // otherwise stay behind.
        for (const QString& n : QDir(tmp.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            const QString p = tmp.path() + u("/") + n;
            // isDir follows links, so a link to a folder is removed as a link, not emptied through
            // it.
            if (QFileInfo(p).isDir() && !QFileInfo(p).isSymLink())
                QDir(p).removeRecursively();
            else
                QFile::remove(p);
        }
        ASSERT_TRUE(f.legen());
        const QString text = f.text();
        for (const QString& e : f.enthaelt)
            EXPECT_TRUE(text.contains(e)) << text.toStdString() << "\n  lacks: " << e.toStdString();
        for (const QString& n : f.nicht)
            EXPECT_FALSE(text.contains(n)) << text.toStdString() << "\n  holds: " << n.toStdString();
    }
}
