/*
 * Builds and runs the modal course-data dialog over Unterrichtsdaten, with one three-character box
 * per code and key texts beside the first two. Each box keeps the value it had on entry. Leaving a
 * changed box checks it through Unterrichtsdaten::pruefen; if the value is refused, the dialog
 * shows the message and puts the entry value back. F1 opens the field help and Return steps
 * through the boxes in a ring. Ok checks the focused box first, then lets Unterrichtsdaten take
 * the codes over.
 */
#include "entry/secondary/ui/UpDUdat.h"

#include "entry/common/ui/Eingabezeile.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Knopf.h"
#include "records/Maske.h"
#include "records/VlGlobal.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velto {

UpDUdat::UpDUdat(VlGlobal& g, QWidget* parent) : QDialog(parent), m_g(g), m_daten(g)
{
    setObjectName(QStringLiteral("UpDUdat"));
    setWindowTitle(QStringLiteral("Unterrichtsdaten"));
    setModal(true);
    auto* haupt = new QVBoxLayout(this);
    auto* raster = new QGridLayout;
    const char* titel[] = {"Ausbildungs- richtung", "Rel/Ethik"};
    // Labels by index: boxes 0 and 1 get fixed titles, i=3 gives "Fremdsprache 2." (3-1) and i=6
    // gives "Wahlpflichtfach 1." (6-5).
    for (int i = 0; i < Unterrichtsdaten::Anzahl; ++i) {
        auto* e = new Eingabezeile(this);
        e->setObjectName(QStringLiteral("cFieldD_%1").arg(i));
        e->setMaxLength(3);
        e->setFixedWidth(50);
        e->setText(m_daten.code(i));
        e->installEventFilter(this);
        // Only user edits mark a change, because the dialog's own setText emits no textEdited.
        // Restored or picked codes are therefore not checked again on leaving.
        connect(e, &QLineEdit::textEdited, this, [this] { m_geaendert = true; });
        // The message about a wrong key, or the key list, is no leaving or entering of the box:
        // the value on entry stays the one the teacher found there.
        connect(e, &Eingabezeile::betreten, this, [this, e] { m_beimEintritt = e->text(); });
        connect(e, &Eingabezeile::verlassen, this, [this, i] { verlassen(i); });
        QString beschriftung = i < 2 ? QString::fromUtf8(titel[i])
            : i < 6                  ? QStringLiteral("Fremdsprache %1.").arg(i - 1)
                                     : QString::fromUtf8("Wahlpflichtfach %1.").arg(i - 5);
        raster->addWidget(new QLabel(beschriftung, this), i, 0);
        raster->addWidget(e, i, 1);
        // Only the first two codes get a key-text label, so m_texte holds two entries; verlassen
        // and the F1 branch test i < m_texte.size() before touching it.
        if (i < 2) {
            auto* t = new QLabel(this);
            t->setObjectName(QStringLiteral("EntSchlLbl_%1").arg(i));
            if (!m_daten.code(i).isEmpty())
                t->setText(m_daten.schluesselText(i, m_daten.code(i)));
            raster->addWidget(t, i, 2);
            m_texte << t;
        }
        m_felder << e;
    }
    haupt->addLayout(raster);
    auto* knoepfe = new QHBoxLayout;
    auto* ok = DialogKnopf(this, QStringLiteral("&Ok"), QStringLiteral("Command1"), Eingabetaste::Frei, knoepfe);
    auto* abbrechen = DialogKnopf(this, QStringLiteral("&abbrechen"), QStringLiteral("Command2"), Eingabetaste::Frei, knoepfe);
    haupt->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &UpDUdat::ok);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // The entry value starts as the first code, the one the first box shows when the dialog opens.
    m_beimEintritt = m_daten.code(0);
}

bool UpDUdat::Zeigen(VlGlobal& g, QWidget* parent)
{
    UpDUdat d(g, parent);
    // A dialog whose data did not load is never shown, and the caller gets false as after a
    // cancel.
    if (!d.m_daten.geladen())
        return false;
    return d.exec() == QDialog::Accepted;
}

void UpDUdat::ok()
{
    // A box left with a change is checked first, as its focus loss would.
    for (int i = 0; i < m_felder.size(); ++i)
        if (m_felder[i]->hasFocus() && m_geaendert) {
            verlassen(i);
            if (m_geaendert)
                return;
        }
    m_daten.uebernehmen();
    accept();
}

void UpDUdat::verlassen(int i)
{
    // The flag is cleared before the check, so a refused value that is restored below counts as
    // unchanged.
    if (!m_geaendert)
        return;
    QLineEdit* e = m_felder[i];
    m_geaendert = false;
    if (!m_daten.pruefen(i, e->text())) {
        msgBox(Unterrichtsdaten::FalscherSchluesselText(e->text()), QStringLiteral("Unterrichtdaten"));
        e->setText(m_beimEintritt);
        e->setFocus();
        return;
    }
    // On success the box shows the code as Unterrichtsdaten holds it, and that code becomes the
    // new entry value.
    m_beimEintritt = m_daten.code(i);
    e->setText(m_daten.code(i));
    if (i < m_texte.size() && m_daten.zeigtSchluesseltext(i))
        m_texte[i]->setText(m_daten.schluesselText(i, m_daten.code(i)));
}

bool UpDUdat::eventFilter(QObject* o, QEvent* e)
{
    const int i = int(m_felder.indexOf(static_cast<QLineEdit*>(o)));
    if (i >= 0) {
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                // From the last box back to the first, never to the buttons.
                if (i == m_felder.size() - 1)
                    m_felder.first()->setFocus();
                else
                    focusNextChild();
                return true;
            }
            if (k->key() == Qt::Key_F1) {
                // F1 drops typing that has not been checked: the list opens at the entry value,
                // and the code changes only on a zero result with a value that pruefen accepts.
                m_felder[i]->setText(m_beimEintritt);
                m_geaendert = false;
                QString wert = m_beimEintritt;
                // Box i is mask field i+1, so the first box asks help for field 1.
                if (FeldHilfe(m_g, m_g.HilfeDatei, i + 1, wert) == 0 && m_daten.pruefen(i, wert)) {
                    m_felder[i]->setText(m_daten.code(i));
                    m_beimEintritt = m_daten.code(i);
                    if (i < m_texte.size() && m_daten.zeigtSchluesseltext(i))
                        m_texte[i]->setText(m_daten.schluesselText(i, m_daten.code(i)));
                }
                return true;
            }
        }
    }
    return QDialog::eventFilter(o, e);
}

} // namespace velto
