#pragma once
// The formatting bar, the ruler and the status bar of the rich-text control. Each serves
// whichever control last received the focus among those linked to it (ButtonBarHandle,
// RulerHandle, StatusBarHandle), so one bar serves all remark fields of a window.
#include <QLabel>
#include <QPointer>
#include <QWidget>

class QComboBox;
class QToolButton;

namespace velto::richtext {

class TextControl;

// The fonts offered for choice: the three of the cards first, then those the system has.
QStringList SchriftNamen();
// The editable choice of a font name and of a size in points, as the bar and the character
// dialog offer them.
QComboBox* SchriftAuswahl(QWidget* parent);
QComboBox* GroessenAuswahl(QWidget* parent);

class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget* parent = nullptr);
    // Serves this control from now on.
    void verbinde(TextControl* control);
    TextControl* control() const;

    QComboBox* schrift = nullptr; // font name (empty when mixed)
    QComboBox* groesse = nullptr; // size in points (empty when mixed)
    QToolButton* fett = nullptr;
    QToolButton* kursiv = nullptr;
    QToolButton* unterstrichen = nullptr;
    QToolButton* links = nullptr;
    QToolButton* zentriert = nullptr;
    QToolButton* rechts = nullptr;
    QToolButton* block = nullptr;

public slots:
    // Shows the formats of the control's selection.
    void aktualisiere();

private:
    void schriftGewaehlt();
    void groesseGewaehlt();
    void umschalten(QToolButton* knopf);
    void ausrichten(int ausrichtung);
    void zurueck();

    QPointer<TextControl> control_;
    QMetaObject::Connection verbindung_;
    bool setzt_ = false;
};

class Ruler : public QWidget {
    Q_OBJECT
public:
    explicit Ruler(QWidget* parent = nullptr);
    void verbinde(TextControl* control);
    TextControl* control() const;
    QSize sizeHint() const override;

    // Ruler pixel of a horizontal place in the text (twips from the text's left edge), and back.
    double pixelVon(double twips) const;
    double twipsVon(double pixel) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    enum class Marke { Keine, Links, Erste, Rechts };
    struct Einzuege {
        int links = 0, erste = 0, rechts = 0;
        bool gemischt = false;
    };
    Einzuege lies() const;

    QPointer<TextControl> control_;
    QMetaObject::Connection verbindung_;
    Marke ziehen_ = Marke::Keine;
    Einzuege gezogen_;
};

// The name of a header or footer kind as the status bar and captions tell it ("Kopfzeile",
// "Kopfzeile erste Seite", "Fußzeile", "Fußzeile erste Seite"); empty for the main text.
QString kopfFussName(int art);

class StatusBar : public QLabel {
    Q_OBJECT
public:
    explicit StatusBar(QWidget* parent = nullptr);
    void verbinde(TextControl* control);
    TextControl* control() const;

public slots:
    void aktualisiere();

private:
    void vormerken();

    QPointer<TextControl> control_;
    QMetaObject::Connection verbindung_;
    bool vorgemerkt_ = false;
};

} // namespace velto::richtext
