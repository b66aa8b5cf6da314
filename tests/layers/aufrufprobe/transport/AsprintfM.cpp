// benannt
#include <QString>
#include <cstdio>
#include <cstdlib>

QString pflanze()
{
    char* text = nullptr;
    // %m expands to the current errno's text. asprintf allocates the result, so it is freed after
    // copying.
    if (asprintf(&text, "%m") < 0)
        return QString();
    const QString t = QString::fromLocal8Bit(text);
    std::free(text);
    return t;
}
