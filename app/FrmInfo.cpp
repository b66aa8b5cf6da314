/*
 * Builds the non-modal about box. Two helpers format the version and release-date texts. The
 * constructor lays out the icon, title, version, date, data folder and an OK button in a
 * fixed-size grid. FrmInfoZeigen opens one box without blocking.
 */
#include "app/FrmInfo.h"

#include "platform/ui/Knopf.h"
#include "records/Maske.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace velto {

QString InfoVersionText(int major, int minor, int revision)
{
    QString t = QStringLiteral("Version: ") + QString::number(major) + QStringLiteral("-0") + QString::number(minor);
    // Revisions 0 and 1 are left out: (3, 5, 1) gives "Version: 3-05", and (3, 5, 2) gives
    // "Version: 3-05 Rev. 2".
    if (revision >= 2)
        t += QStringLiteral(" Rev. ") + QString::number(revision);
    return t;
}

QString InfoStandText(const QDate& datum) { return QStringLiteral("Stand: ") + datum.toString(QStringLiteral("dd.MM.yyyy")); }

FrmInfo::FrmInfo(const QString& datPfad, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmInfo"));
    // A fixed border without minimise and maximise buttons, not in the task bar.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    setWindowTitle(QStringLiteral("Info zu ") + AnwendungsTitel);
    picIcon = new QLabel(this);
    picIcon->setObjectName(QStringLiteral("picIcon"));
    lblTitle = new QLabel(AnwendungsTitel, this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont f = lblTitle->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setBold(true);
    lblTitle->setFont(f);
    lblVersion = new QLabel(InfoVersionText(VELTO_VERSION_MAJOR, VELTO_VERSION_MINOR, VELTO_VERSION_PATCH), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    // VELTO_STAND must read year-month-day; otherwise the date is invalid, its text is empty, and
    // "Stand: " stands alone.
    lblDate = new QLabel(InfoStandText(QDate::fromString(QStringLiteral(VELTO_STAND), QStringLiteral("yyyy-MM-dd"))), this);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    // The icon comes from the parent's top-level window; with no parent or no icon, the picture
    // label stays empty.
    const QIcon icon = parent ? parent->window()->windowIcon() : QIcon();
    if (!icon.isNull())
        picIcon->setPixmap(icon.pixmap(32, 32));
    lblPathInfo = new QLabel(QStringLiteral("Aktueller Datenpfad: ") + datPfad, this);
    lblPathInfo->setObjectName(QStringLiteral("lblPathInfo"));
    lblPathInfo->setTextFormat(Qt::PlainText);
    cmdOK = DialogKnopf(this, QStringLiteral("OK"), QStringLiteral("cmdOK"), Eingabetaste::Standard);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept); // Esc rejects: closes as well

    auto* l = new QGridLayout(this);
    l->addWidget(picIcon, 0, 0, 2, 1, Qt::AlignTop);
    l->addWidget(lblTitle, 0, 1);
    l->addWidget(lblVersion, 1, 1);
    l->addWidget(lblDate, 2, 1);
    l->addWidget(lblPathInfo, 3, 0, 1, 3);
    l->addWidget(cmdOK, 4, 2);
    // The fixed size constraint holds the dialog at its layout's size hint, so it cannot be
    // resized.
    l->setSizeConstraint(QLayout::SetFixedSize);
}

FrmInfo* FrmInfoZeigen(const QString& datPfad, QWidget* parent)
{
    auto* w = new FrmInfo(datPfad, parent);
    // The box deletes itself when it closes, so the returned pointer is valid only while the box
    // is open.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

} // namespace velto
