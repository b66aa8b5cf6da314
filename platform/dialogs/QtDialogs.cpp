#include "platform/dialogs/QtDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace velto {

namespace {

// Without a widget application (a display-free tool or test that forgot to install
// scripted dialogs) nothing can be shown: the caller gets the default answer.
bool canShow()
{
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        return true;
    qWarning("velto: dialog requested without a widget application");
    return false;
}

QWidget* owner()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    return QApplication::activeWindow();
}

// The program joins lines with CR LF; a label wants plain LF.
QString displayText(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

QString buttonText(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok: return QStringLiteral("OK");
    case MsgAnswer::Cancel: return QStringLiteral("Abbrechen");
    case MsgAnswer::Yes: return QStringLiteral("Ja");
    case MsgAnswer::No: return QStringLiteral("Nein");
    case MsgAnswer::Retry: return QStringLiteral("Wiederholen");
    case MsgAnswer::Abort: return QStringLiteral("Abbrechen");
    case MsgAnswer::Ignore: return QStringLiteral("Ignorieren");
    }
    return {};
}

QMessageBox::Icon boxIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QString startPath(const FileRequest& r)
{
    if (r.fileName.isEmpty())
        return r.directory;
    if (r.directory.isEmpty())
        return r.fileName;
    return QDir(r.directory).filePath(r.fileName);
}

// A text taller than the screen leaves room for (a question that names long values whole):
// shown in a scrolled area as high as the screen allows, never cut. The box's own label keeps
// the text (QMessageBox::text) but is hidden; its place in the box's layout goes to the area.
// The area takes no keyboard focus, so the default button and the keys stay as in every box.
void langenTextRollen(QMessageBox& box, const QString& text)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    const QScreen* screen = owner() ? owner()->screen() : QGuiApplication::primaryScreen();
    if (!label || !grid || !screen)
        return;
    const QRect platz = screen->availableGeometry();
    // What the box keeps besides its text: buttons, margins, the title bar of its frame.
    const int hoechstens = std::max(120, platz.height() - 220);
    const QFontMetrics fm(label->font());
    // The narrowest width the box wraps its text at on this screen.
    const int schmal = std::min(500, platz.width() / 2);
    if (fm.boundingRect(QRect(0, 0, schmal, 1 << 24), Qt::TextWordWrap, text).height() <= hoechstens)
        return;

    auto* inhalt = new QLabel(text);
    inhalt->setObjectName(QStringLiteral("qt_msgbox_label_gerollt"));
    inhalt->setTextFormat(Qt::PlainText);
    inhalt->setWordWrap(true);
    inhalt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    inhalt->setTextInteractionFlags(label->textInteractionFlags());
    inhalt->setFont(label->font());
    auto* rolle = new QScrollArea(&box);
    rolle->setObjectName(QStringLiteral("qt_msgbox_rollbereich"));
    rolle->setFocusPolicy(Qt::NoFocus);
    rolle->setFrameShape(QFrame::NoFrame);
    rolle->setWidgetResizable(true);
    rolle->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    rolle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rolle->setWidget(inhalt);
    const int breite = std::clamp(platz.width() / 2, std::min(300, platz.width() - 80), 800);
    const int hoehe = std::min(inhalt->heightForWidth(breite), hoechstens);
    rolle->setMinimumSize(breite + rolle->verticalScrollBar()->sizeHint().width(), hoehe);

    int zeile = 0, spalte = 0, zeilen = 1, spalten = 1;
    grid->getItemPosition(grid->indexOf(label), &zeile, &spalte, &zeilen, &spalten);
    label->hide();
    grid->addWidget(rolle, zeile, spalte, zeilen, spalten);
}

} // namespace

Dialogs& qtDialogs()
{
    static QtDialogs d;
    return d;
}

int FensterTitelBreite(const QString& titel)
{
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    return QFontMetrics(f).horizontalAdvance(titel) + 160;
}

MsgAnswer QtDialogs::message(const MessageRequest& request)
{
    const QList<MsgAnswer> answers = msgButtonAnswers(request.buttons);
    const MsgAnswer fallback = msgDefaultAnswer(request.buttons, request.defaultButton);
    if (!canShow())
        return fallback;

    QMessageBox box(owner());
    box.setWindowTitle(request.title);
    box.setIcon(boxIcon(request.icon));
    // Texts carry names from records and files: never let them be read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(request.text));
    langenTextRollen(box, displayText(request.text));

    QList<QPushButton*> buttons;
    for (qsizetype i = 0; i < answers.size(); ++i)
        // One role for all keeps the buttons in the program's order on every platform;
        // default and Escape are set explicitly below.
        buttons.append(box.addButton(i < request.captions.size() ? request.captions.at(i) : buttonText(answers.at(i)),
                                     QMessageBox::ActionRole));
    const int def = (request.defaultButton >= 1 && request.defaultButton <= answers.size())
                        ? request.defaultButton - 1 : 0;
    box.setDefaultButton(buttons.at(def));

    // A short text must not leave the box too narrow for its title: the box sizes itself
    // from its layout, so a spacer as wide as the title needs holds it open.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(FensterTitelBreite(request.title), 0, QSizePolicy::Minimum), grid->rowCount(), 0,
                      1, grid->columnCount());

    // Escape closes the box only where there is a way out: Cancel, or the lone OK.
    QPushButton* escape = nullptr;
    if (answers.size() == 1)
        escape = buttons.first();
    for (int i = 0; i < answers.size(); ++i)
        if (answers.at(i) == MsgAnswer::Cancel)
            escape = buttons.at(i);
    if (escape)
        box.setEscapeButton(escape);

    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (int i = 0; i < buttons.size(); ++i)
        if (clicked == buttons.at(i))
            return answers.at(i);
    return escape ? answers.at(buttons.indexOf(escape)) : fallback;
}

QString QtDialogs::openFile(const FileRequest& request)
{
    if (!canShow())
        return {};
    return QFileDialog::getOpenFileName(owner(), request.title, startPath(request), request.filter);
}

QString QtDialogs::saveFile(const FileRequest& request)
{
    if (!canShow())
        return {};
    // The program asks about an existing file itself where it matters.
    return QFileDialog::getSaveFileName(owner(), request.title, startPath(request), request.filter,
                                        nullptr, request.confirmOverwrite ? QFileDialog::Options()
                                                                          : QFileDialog::DontConfirmOverwrite);
}

SaveChoice QtDialogs::saveFileAs(const FileRequest& request)
{
    SaveChoice c;
    if (!canShow())
        return c;
    QString selected = fileFilterEntries(request.filter).value(0);
    c.path = QFileDialog::getSaveFileName(owner(), request.title, startPath(request), request.filter,
                                          &selected, request.confirmOverwrite ? QFileDialog::Options()
                                                                              : QFileDialog::DontConfirmOverwrite);
    if (!c.path.isEmpty())
        c.selectedFilter = selected;
    return c;
}

QString QtDialogs::chooseFolder(const FileRequest& request)
{
    if (!canShow())
        return {};
    return QFileDialog::getExistingDirectory(owner(), request.title, request.directory,
                                             QFileDialog::ShowDirsOnly);
}

FontChoice QtDialogs::chooseFont(const FontRequest& request)
{
    FontChoice choice = Dialogs::chooseFont(request);
    if (!canShow())
        return choice;
    QFont initial = QApplication::font();
    if (!request.family.isEmpty())
        initial.setFamily(request.family);
    if (request.pointSize > 0)
        initial.setPointSizeF(request.pointSize);
    initial.setBold(request.bold);
    initial.setItalic(request.italic);
    initial.setUnderline(request.underline);
    initial.setStrikeOut(request.strikeOut);

    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, initial, owner(), request.title);
    if (!ok)
        return choice;
    choice.accepted = true;
    choice.family = f.family();
    choice.pointSize = f.pointSizeF();
    choice.bold = f.bold();
    choice.italic = f.italic();
    // The Qt dialog always shows the effects; where none were offered they stay as asked.
    if (request.effects) {
        choice.underline = f.underline();
        choice.strikeOut = f.strikeOut();
    }
    return choice;
}

QString QtDialogs::inputText(const InputRequest& request)
{
    if (!canShow())
        return {};
    bool ok = false;
    const QString text = QInputDialog::getText(owner(), request.title, displayText(request.prompt),
                                               QLineEdit::Normal, request.defaultText, &ok);
    return ok ? text : QString();
}

} // namespace velto
