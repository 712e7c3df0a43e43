#pragma once

#include <QString>
#include <QStringView>

// Letter case the way file formats and command lines mean it: only the 26 ASCII letters have
// a case; every other character, accented letters included, stands for itself.
namespace Ascii {

inline char16_t upper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
}

// The text with its ASCII letters made capital.
inline QString toUpper(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        out += QChar(upper(c.unicode()));
    return out;
}

// True when the texts are equal once their ASCII letters are made capital.
inline bool equalsIgnoringCase(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upper(a[i].unicode()) != upper(b[i].unicode()))
            return false;
    return true;
}

} // namespace Ascii
