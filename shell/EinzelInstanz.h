#pragma once
// The program runs once per user: a lock file in the temporary folder tells whether another
// instance runs, and a local socket lets a second start bring that instance to the front.
// A lock left by an instance that has died is taken over.
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;
class QLockFile;

namespace velto {

class EinzelInstanz : public QObject {
    Q_OBJECT
public:
    // schluessel names the lock file and the socket; empty: the program file and the user.
    // ordner holds the lock file, and the socket where its path fits a socket address (else
    // /tmp holds it); empty: the system's temporary folder.
    explicit EinzelInstanz(const QString& schluessel = QString(), const QString& ordner = QString(),
                           QObject* parent = nullptr);
    ~EinzelInstanz() override;

    // True when this is the only instance: the lock is held and the socket listens for a
    // second start. False when another instance holds the lock.
    bool alleinig();
    // Asks the running instance to come to the front; true when it took the request.
    bool andereAktivieren(int wartenMs = 2000);

    QString schluessel() const { return m_schluessel; }

signals:
    // A second start asked this instance to come to the front.
    void aktivieren();

private:
    void verbindung();

    QString m_schluessel;
    QString m_ordner;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

// The message of a second start.
QString BereitsGestartetText();

} // namespace velto
