#pragma once
// The staff's sticky folder as a member of the share moves it about: root's, mode 3770, holding a
// file of root's, a file of a colleague's (his own where the test may give it him: as root, as
// CI runs), a link and a private folder with a file, none of which the member may delete himself.
// He moves it whole to another name (one a leftover of the program carries); every file of it is
// known by device, node, owner and content, so that a test decides by what stands there, not by
// whether the account it runs as could have deleted it.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace velto::test {

// Another account than the one the test runs as.
inline constexpr uid_t kKollege = 4301;

struct Geteilt {
    QString ordner;
    struct Datei {
        QString rel;
        QByteArray inhalt;
        struct stat st;
    };
    QList<Datei> dateien;

    static struct stat standVon(const QString& pfad)
    {
        struct stat st {};
        if (::lstat(QFile::encodeName(pfad).constData(), &st) != 0)
            st.st_ino = 0;
        return st;
    }
    static void schreiben(const QString& pfad, const QByteArray& inhalt)
    {
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
    }

    explicit Geteilt(const QString& ort) : ordner(ort)
    {
        EXPECT_TRUE(QDir().mkpath(ort + QStringLiteral("/privat")));
        schreiben(ort + QStringLiteral("/root.txt"), "des Administrators");
        schreiben(ort + QStringLiteral("/kollege.txt"), "des Kollegen");
        schreiben(ort + QStringLiteral("/privat/noten.txt"), "privat");
        EXPECT_TRUE(QFile::link(QStringLiteral("root.txt"), ort + QStringLiteral("/verweis")));
        if (::geteuid() == 0)
            EXPECT_EQ(::lchown(QFile::encodeName(ort + QStringLiteral("/kollege.txt")).constData(), kKollege, kKollege), 0);
        ::chmod(QFile::encodeName(ort + QStringLiteral("/privat")).constData(), 0700);
        ::chmod(QFile::encodeName(ort).constData(), 03770);
        for (const char* rel : {"root.txt", "kollege.txt", "privat/noten.txt", "verweis"}) {
            const QString p = ort + QLatin1Char('/') + QLatin1String(rel);
            QFile f(p);
            dateien << Datei{QLatin1String(rel), f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray(), standVon(p)};
        }
    }
    // Moved by the member to `ziel` (its folder made where missing).
    void verschieben(const QString& ziel)
    {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(ziel).absolutePath()));
        ASSERT_EQ(std::rename(QFile::encodeName(ordner).constData(), QFile::encodeName(ziel).constData()), 0);
        ordner = ziel;
    }
    // The files that are not the ones that were there with what they held (a link as the link);
    // empty where all are.
    QString veraendert() const
    {
        QStringList weg;
        for (const Datei& d : dateien) {
            const QString p = ordner + QLatin1Char('/') + d.rel;
            const struct stat jetzt = standVon(p);
            QFile f(p);
            if (jetzt.st_ino != d.st.st_ino || jetzt.st_dev != d.st.st_dev || jetzt.st_uid != d.st.st_uid
                || (!S_ISLNK(d.st.st_mode) && (!f.open(QIODevice::ReadOnly) || f.readAll() != d.inhalt)))
                weg << d.rel;
        }
        return weg.join(QStringLiteral(", "));
    }
};

} // namespace velto::test
