// A probe for Systemfehlertexte.cmake: every system error text put into a message is named,
// however it is spelled; the program's own reason, a message that speaks of such a call, a
// dialog's message() with its request and a function of a longer name are not.
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

QString grundC(int e) { return QString::fromLocal8Bit(std::strerror(e)); } // benannt
QString grundCOhneStd(int e) { return QString::fromLocal8Bit(::strerror (e)); } // benannt
QString grundR(int e)
{
    char puffer[256];
    return QString::fromLocal8Bit(strerror_r(e, puffer, sizeof puffer)); // benannt
}
QString grundL(int e, locale_t l) { return QString::fromLocal8Bit(strerror_l(e, l)); } // benannt
QString grundListe(int e) { return QString::fromLocal8Bit(sys_errlist[e]); } // benannt
QString grundQt(int e) { return qt_error_string(e); } // benannt
QString grundDatei(QFile& f) { return QStringLiteral("Fehler: ") + f.errorString(); } // benannt
QString grundSicher(QSaveFile* f) { return f->errorString(); } // benannt
QString grundGeraet(QIODevice& d)
{
    return d . errorString ( // benannt
        );
}
QString grundProzess(const QProcess& p) { return p.errorString(); } // benannt
QString grundSocket(const QLocalSocket& s) { return s.errorString(); } // benannt
QString grundFs(const std::filesystem::path& p)
{
    std::error_code ec;
    std::filesystem::remove(p, ec);
    return QString::fromStdString(ec.message()); // benannt
}
QString grundKategorie(int e) { return QString::fromStdString(std::generic_category().message(e)); } // benannt
QString grundSystem(int e) { return QString::fromStdString(std::system_category().message(e)); } // benannt
QString grundAusnahme()
{
    try {
        throw std::system_error(errno, std::generic_category());
    } catch (const std::system_error& e) {
        return QString::fromLocal8Bit(e.what()); // benannt
    }
}
// Inside a device of its own, its inherited text.
class Geraet : public QIODevice {
    QString grund() const { return errorString(); } // benannt
};

QString eigenerGrund(int e) { return SystemFehlerGrund(e); }
QString nurGesagt() { return QStringLiteral("strerror(e) und f.errorString() sagen es englisch"); }
int frage(Dialogs& d, const MsgRequest& r) { return d.message(r); }
QString andererName(const Protokoll& p) { return p.meinErrorString() + p.letzteMessage(); }
