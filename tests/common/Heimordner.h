#pragma once
// The user's home folder for a test: a fresh folder in place of $HOME for the guard's life,
// so that what the code under test puts into the user's own folder (~/Zeugnisse/) never
// lands in the home of whoever runs the tests.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

namespace velto::test {

class Heimordner {
public:
    Heimordner() : m_vorher(qgetenv("HOME")) { qputenv("HOME", m_ordner.path().toUtf8()); }
    ~Heimordner() { qputenv("HOME", m_vorher); }
    Heimordner(const Heimordner&) = delete;
    Heimordner& operator=(const Heimordner&) = delete;
    // The folder, without a trailing "/".
    QString pfad() const { return m_ordner.path(); }

private:
    QByteArray m_vorher;
    QTemporaryDir m_ordner;
};

} // namespace velto::test
