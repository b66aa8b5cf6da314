// Probe: the user taken from the environment or asked of the system past KontoName, each in
// another spelling; a variable of another name and the account's number alone are not.
#include <QProcessEnvironment>
#include <QString>
#include <pwd.h>
#include <unistd.h>

QString werBinIch() { return qEnvironmentVariable("USER"); } // benannt
QString werBinIchSonst() { return BenutzerName(::geteuid()); } // benannt
QString mitBlanks() { return qEnvironmentVariable( "USER" ); } // benannt
QString mitLiteral() { return qEnvironmentVariable(QStringLiteral("USERNAME")); } // benannt
QString ausQgetenv() { return QString::fromLocal8Bit(qgetenv("LOGNAME")); } // benannt
QString ausDerUmgebung()
{
    return QProcessEnvironment::systemEnvironment().value(QStringLiteral("USER")); // benannt
}
QString ausDerUmgebungSpaeter()
{
    const QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    return umgebung.value( // benannt
        "USER");
}
QString ausDerListe()
{
    for (const QString& e : QProcessEnvironment::systemEnvironment().toStringList()) {
        if (e.startsWith(QLatin1String("USER="))) // benannt
            return e.mid(5);
    }
    return {};
}
QString ausDemKonto() { return QString::fromLocal8Bit(getpwuid(geteuid())->pw_name); } // benannt
QString ausDemTerminal() { return QString::fromLocal8Bit(::getlogin()); } // benannt
QString ueberZeilen()
{
    return BenutzerName( // benannt
        ::getuid());
}
// KontoName's own line is no pass for a second way beside it.
QString KontoName() { return BenutzerName(uint(::geteuid())) + qEnvironmentVariable("USER"); } // benannt
QString heim() { return qEnvironmentVariable("HOME"); }
uid_t nummer() { return ::geteuid(); }
QString kein() { return qEnvironmentVariable("USERPROFILE_X"); }
