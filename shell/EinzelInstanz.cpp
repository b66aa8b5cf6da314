#include "shell/EinzelInstanz.h"

#include "platform/journal/Journal.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <sys/un.h>

namespace velto {

namespace {

const QByteArray Anfrage = QByteArrayLiteral("aktivieren\n");

QString standardSchluessel()
{
    // One instance per account: the account as the system knows it, so that two accounts never
    // share a key, whatever their environments say.
    const QByteArray quelle = (QCoreApplication::applicationFilePath() + QLatin1Char('|') + KontoName()).toUtf8();
    return QStringLiteral("velto-")
           + QString::fromLatin1(QCryptographicHash::hash(quelle, QCryptographicHash::Sha1).toHex().left(16));
}

// The socket's path: beside the lock file where it fits the system's limit of a socket address,
// else under /tmp, which every Unix system has, so a long TMPDIR never leaves a start unable to
// listen and a second start unable to find it.
QString socketPfad(const QString& ordner, const QString& schluessel)
{
    const QString pfad = QDir(ordner).filePath(schluessel);
    constexpr int adressePlatz = sizeof(sockaddr_un::sun_path) - 1;
    if (QFile::encodeName(pfad).size() <= adressePlatz)
        return pfad;
    return QDir(QStringLiteral("/tmp")).filePath(QFileInfo(schluessel).fileName());
}

} // namespace

QString BereitsGestartetText() { return QStringLiteral("Velto ist bereits gestartet."); }

EinzelInstanz::EinzelInstanz(const QString& schluessel, const QString& ordner, QObject* parent)
    : QObject(parent)
    , m_schluessel(schluessel.isEmpty() ? standardSchluessel() : schluessel)
    , m_ordner(ordner.isEmpty() ? QDir::tempPath() : ordner)
{
}

EinzelInstanz::~EinzelInstanz()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

bool EinzelInstanz::alleinig()
{
    if (m_lock && m_lock->isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(QDir(m_ordner).filePath(m_schluessel + QStringLiteral(".lock")));
    // No stale time: only a lock whose process has died is taken over.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    // A socket file left by an instance that died goes where it lies: it would block listening
    // (the listen below, with its access option, also puts its own socket over it by a rename).
    QLocalServer::removeServer(socketPfad(m_ordner, m_schluessel));
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &EinzelInstanz::verbindung);
    m_server->listen(socketPfad(m_ordner, m_schluessel));
    return true;
}

void EinzelInstanz::verbindung()
{
    while (QLocalSocket* s = m_server->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (s->readAll().contains(Anfrage.trimmed()))
                emit aktivieren();
            s->disconnectFromServer();
        });
    }
}

bool EinzelInstanz::andereAktivieren(int wartenMs)
{
    QLocalSocket s;
    s.connectToServer(socketPfad(m_ordner, m_schluessel));
    if (!s.waitForConnected(wartenMs))
        return false;
    s.write(Anfrage);
    if (!s.waitForBytesWritten(wartenMs))
        return false;
    // The running instance hangs up once it has read the request.
    if (s.state() != QLocalSocket::UnconnectedState)
        s.waitForDisconnected(wartenMs);
    return true;
}

} // namespace velto
