/*
 * Keeps a drive list and a folder tree in step with one current folder path, and builds the frame
 * the transport windows share. setOrdner is the way in from code: it settles the path, moves the
 * drive list, shows the folder and emits ordnerGeaendert. The user's clicks in the tree come back
 * through the selection model's currentChanged, which emits it too. m_intern marks selection
 * changes the widget makes itself so they are not taken for the user's, and m_folgen says whether
 * late folder reads should keep pulling the current folder back into view. OhneMediumZeile and
 * TransportFenster only build widgets; the windows fill and show them.
 */
#include "transport/ui/OrdnerWahl.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/journal/Datenordner.h"
#include "platform/journal/NeueDatei.h"
#include "platform/journal/OrdnerNamen.h"
#include "platform/ui/Knopf.h"
#include "platform/volumes/Volumes.h"
#include "records/dienste/Pfade.h"
#include "transport/Laufwerke.h"

#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velto {

OrdnerWahl::OrdnerWahl(QWidget* parent) : QWidget(parent)
{
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    Laufwerk1 = new QComboBox(this);
    Laufwerk1->setObjectName(QStringLiteral("Laufwerk1"));
    Verzeichnis1 = new QTreeView(this);
    Verzeichnis1->setObjectName(QStringLiteral("Verzeichnis1"));
    m_modell = new QFileSystemModel(this);
    // Only folders are listed, without "." and "..", so every row the tree shows is a folder that
    // can become current.
    m_modell->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    // Watching from "/" lets the model index any folder path setOrdner is given, on whatever
    // medium.
    m_modell->setRootPath(QStringLiteral("/"));
    Verzeichnis1->setModel(m_modell);
    // Column 0 holds the name; every other column is hidden, so the tree reads as a plain folder
    // list.
    for (int c = 1; c < m_modell->columnCount(); ++c)
        Verzeichnis1->hideColumn(c);
    Verzeichnis1->header()->hide();
    l->addWidget(Laufwerk1);
    l->addWidget(Verzeichnis1, 1);
    laufwerkeFuellen();
    connect(Laufwerk1, &QComboBox::activated, this, &OrdnerWahl::laufwerkGewaehlt);
    // The model reads folders in the background and sorts their rows afterwards: each folder
    // read, each row added and each sort can move the current folder's row, so it is brought
    // into view again once the model has done (until the user moves in the tree himself).
    m_wiederZeigen = new QTimer(this);
    // Single-shot with interval 0: restarting it while it waits folds a burst of model signals
    // into one zeigen call once the event loop is idle again.
    m_wiederZeigen->setSingleShot(true);
    m_wiederZeigen->setInterval(0);
    // A showing already asked for before the user moved waits for no one: it is dropped.
    connect(m_wiederZeigen, &QTimer::timeout, this, [this] {
        if (m_folgen)
            zeigen();
    });
    const auto nachLaden = [this] {
        if (m_folgen)
            m_wiederZeigen->start();
    };
    connect(m_modell, &QFileSystemModel::directoryLoaded, this, nachLaden);
    connect(m_modell, &QAbstractItemModel::rowsInserted, this, nachLaden);
    connect(m_modell, &QAbstractItemModel::layoutChanged, this, nachLaden);
    Verzeichnis1->installEventFilter(this);
    Verzeichnis1->viewport()->installEventFilter(this);
    // Presses on the scroll bar reach the scroll bar widget, not the filtered tree or its
    // viewport, so its actions end the following here.
    connect(Verzeichnis1->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { m_folgen = false; });
    connect(Verzeichnis1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) {
                // m_intern is set while zeigen selects the folder itself; without this check each
                // such selection would emit ordnerGeaendert again and take m_ordner back through
                // the model. An invalid index (a cleared selection) leaves the current folder as
                // it is.
                if (m_intern || !i.isValid())
                    return;
                m_ordner = QDir::cleanPath(m_modell->filePath(i));
                emit ordnerGeaendert(m_ordner);
            });
}

void OrdnerWahl::laufwerkeFuellen()
{
    Laufwerk1->clear();
    for (const Volume& v : volumes())
        Laufwerk1->addItem(v.name.isEmpty() ? v.rootPath : v.name + QStringLiteral(" (") + v.rootPath + QLatin1Char(')'),
                           v.rootPath);
}

bool OrdnerWahl::eventFilter(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        m_folgen = false; // the user moves in the tree: it is his now
        break;
    case QEvent::Resize:
        // A smaller tree (the window's layout settling, the user making it smaller) can leave
        // the folder's row outside it, as a folder read can.
        if (o == Verzeichnis1->viewport() && m_folgen)
            m_wiederZeigen->start();
        break;
    default:
        break;
    }
    // The event is never consumed: the tree still handles every press, wheel turn and key.
    return QWidget::eventFilter(o, e);
}

void OrdnerWahl::setOrdner(const QString& ordner)
{
    // Walks up to the nearest existing folder: for "/media/stick/a/b" where only "/media/stick/a"
    // exists, one step gives "/media/stick/a". The loop also stops at the root, so it always ends.
    QString pfad = QDir::cleanPath(QFileInfo(ordner).absoluteFilePath());
    while (!QFileInfo(pfad).isDir() && !QDir(pfad).isRoot())
        pfad = QFileInfo(pfad).absolutePath();
    m_ordner = pfad;
    // A folder set from code is followed again, even after the user had taken over the tree.
    m_folgen = true;
    // When no volume matches, or its root is not in the list, the drive list keeps its current
    // entry.
    const std::optional<Volume> v = volumeOf(pfad + QLatin1Char('/'));
    if (v) {
        const int i = Laufwerk1->findData(v->rootPath);
        if (i >= 0)
            Laufwerk1->setCurrentIndex(i);
    }
    zeigen();
    // Emitted even when the folder is unchanged, so listeners always get the settled path rather
    // than the one passed in.
    emit ordnerGeaendert(m_ordner);
}

void OrdnerWahl::zeigen()
{
    // Until the model has read the folder's parents the index is invalid; zeigen then does
    // nothing, and while m_folgen holds the timer runs it again after the next directoryLoaded or
    // rowsInserted.
    const QModelIndex index = m_modell->index(m_ordner);
    if (!index.isValid())
        return;
    m_intern = true;
    Verzeichnis1->setCurrentIndex(index);
    // Each ancestor is expanded, so the row lies in an open branch before it is scrolled to the
    // centre.
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        Verzeichnis1->expand(p);
    Verzeichnis1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    m_intern = false;
}

void OrdnerWahl::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Scrolling to the centre needs the tree's real size, so the folder is shown again once the
    // widget appears.
    zeigen();
}

void OrdnerWahl::laufwerkGewaehlt(int index)
{
    const QString wurzel = Laufwerk1->itemData(index).toString();
    // Each OK tries again, so the loop ends only when the medium can be read, the user cancels or
    // nachfragen is false.
    while (!volumeReady(wurzel) || !QFileInfo(wurzel).isReadable()) {
        if (!nachfragen
            || msgBox(QStringLiteral("Legen Sie in Laufwerk ") + Laufwerk1->itemText(index) + QStringLiteral(" eine Diskette ein!"),
                      QStringLiteral("Datensicherung"), MsgIcon::Critical, MsgButtons::OkCancel)
                   != MsgAnswer::Ok) {
            setOrdner(m_ordner); // back to the drive of the current folder
            return;
        }
    }
    setOrdner(wurzel);
}

void OrdnerWahl::neuesVerzeichnis()
{
    const QString crlf = QStringLiteral("\r\n");
    InputRequest r;
    r.title = QStringLiteral("Verzeichnis anlegen");
    r.prompt = QStringLiteral("Geben Sie ein neues Verzeichnis an, das als ") + crlf + QStringLiteral("Unterverzeichnis von ") + crlf
               + m_ordner + QLatin1Char(' ') + crlf + QStringLiteral("angelegt werden soll!");
    const QString antwort = dialogs().inputText(r);
    // Blank or whitespace-only answers are dropped without a message; any other answer is used
    // untrimmed.
    if (antwort.trimmed().isEmpty())
        return;
    // Serves only the error message: m_ordner "/home" with answer "Neu" gives "/home/Neu", and the
    // root "/" gets no second "/".
    const QString pfad = (m_ordner.endsWith(QLatin1Char('/')) ? m_ordner : m_ordner + QLatin1Char('/')) + antwort;
    // The answer names one folder below the current one, never a path elsewhere.
    const bool gueltig = !antwort.contains(QLatin1Char('/')) && antwort != QLatin1String("..") && antwort != QLatin1String(".");
    // Made new in the current folder as it is opened now.
    const OffenerOrdner hier = gueltig ? OffenerOrdner::oeffnen(m_ordner) : OffenerOrdner();
    // The folder is made relative to the handle of the opened current folder; no opened folder, or
    // NeuerOrdnerIn returning anything but 0, gives the error message. Success is not reported.
    if (!hier || NeuerOrdnerIn(hier.fd(), DateinameBytes(antwort)) != 0)
        msgBox(QStringLiteral("Das Verzeichnis ") + pfad + QStringLiteral(" konnte nicht angelegt werden!"), QStringLiteral("Fehler"),
               MsgIcon::Critical);
}

QLabel* OhneMediumZeile(QWidget* eltern)
{
    // The folder's path stands on a line of its own, unbroken where it fits (a break after its
    // first "/" reads as two names).
    const QString ordner = QDir::cleanPath(EigenerZeugnisOrdner()).toHtmlEscaped();
    // The escaped path is searched with a space on each side; where the hint has it so, the spaces
    // become line breaks and the path is kept in one piece. Otherwise the hint stands unchanged.
    auto* l = new QLabel(OhneMediumHinweis().toHtmlEscaped().replace(
                             QLatin1Char(' ') + ordner + QLatin1Char(' '),
                             QStringLiteral("<br><nobr>") + ordner + QStringLiteral("</nobr><br>")),
                         eltern);
    // Rich text is needed for the inserted <br> and <nobr>; escaping hint and path first keeps any
    // "<" or "&" in them from being read as markup.
    l->setTextFormat(Qt::RichText);
    l->setObjectName(QStringLiteral("LabelOhneMedium"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

TransportFenster::TransportFenster(const QString& name, QWidget* parent) : QDialog(parent)
{
    setObjectName(name);
    resize(757, 509); // 11355 x 7635 twips
    QFont f = font();
    f.setBold(true);
    // Set on the dialog, so every child inherits bold 8.25 point unless it sets its own font, as
    // Label4 does.
    f.setPointSizeF(8.25);
    setFont(f);

    auto* haupt = new QVBoxLayout(this);
    Label8 = new QLabel(this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label8->setWordWrap(true);
    haupt->addWidget(Label8);

    auto* mitte = new QHBoxLayout;
    auto* linkerRahmen = new QGroupBox(this);
    links = new QVBoxLayout(linkerRahmen);
    Label3 = new QLabel(linkerRahmen);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label4 = rahmenLabel(linkerRahmen, "Label4");
    QFont fest(QStringLiteral("Courier New"));
    // "Courier New" is preferred; the style hint lets Qt fall back to any monospace family.
    fest.setStyleHint(QFont::Monospace);
    fest.setBold(true);
    Label4->setFont(fest);
    LabelOhneMedium = OhneMediumZeile(linkerRahmen);
    links->addWidget(Label3);
    links->addWidget(Label4);
    links->addWidget(LabelOhneMedium);

    auto* rechterRahmen = new QGroupBox(this);
    rechts = new QVBoxLayout(rechterRahmen);
    Label7 = new QLabel(rechterRahmen);
    Label7->setObjectName(QStringLiteral("Label7"));
    Label7->setWordWrap(true);
    Label1 = rahmenLabel(rechterRahmen, "Label1");
    Ordner = new OrdnerWahl(rechterRahmen);
    Befehl1 = DialogKnopf(rechterRahmen, QString(), QStringLiteral("Befehl1"));
    Befehl1->setStyleSheet(QStringLiteral("background-color: #40a040;"));
    // Hidden until a window's set-up shows it and gives it its text.
    Befehl1->setVisible(false);
    rechts->addWidget(Label7);
    rechts->addWidget(Label1);
    rechts->addWidget(Ordner, 1);
    rechts->addWidget(Befehl1);
    mitte->addWidget(linkerRahmen, 1);
    mitte->addWidget(rechterRahmen, 1);
    haupt->addLayout(mitte, 1);

    unten = new QHBoxLayout;
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    Befehl2 = DialogKnopf(this, QStringLiteral("&Abbrechen"), QStringLiteral("Befehl2"));
    unten->addWidget(ProgressBar1, 1);
    // The stretch keeps Befehl2 at the right edge; windows insert their own widgets into unten by
    // index, before it.
    unten->addStretch();
    unten->addWidget(Befehl2);
    haupt->addLayout(unten);
}

QLabel* TransportFenster::rahmenLabel(QWidget* eltern, const char* name)
{
    auto* l = new QLabel(eltern);
    l->setObjectName(QString::fromLatin1(name));
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    l->setWordWrap(true);
    return l;
}

} // namespace velto
