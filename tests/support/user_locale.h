#pragma once

#include <QByteArray>
#include <QtGlobal>

// The user's locale, and so the system's code page, for as long as this lives: LC_ALL, which
// the program reads before LC_CTYPE and LANG.
class UserLocale {
public:
    explicit UserLocale(const char *locale)
        : m_before(qgetenv("LC_ALL"))
        , m_wasSet(qEnvironmentVariableIsSet("LC_ALL"))
    {
        qputenv("LC_ALL", locale);
    }
    ~UserLocale()
    {
        if (m_wasSet)
            qputenv("LC_ALL", m_before);
        else
            qunsetenv("LC_ALL");
    }
    UserLocale(const UserLocale &) = delete;
    UserLocale &operator=(const UserLocale &) = delete;

private:
    QByteArray m_before;
    bool m_wasSet;
};

// Where a test needs a file that is no text in the user's code page, so that it opens one
// character a byte: a Japanese user's, Shift-JIS, in which a byte such as 0xE9 leads a pair that
// no space, line break or end of file can end, and 0x80 means nothing at all.
inline constexpr const char *JapaneseLocale = "ja_JP.UTF-8";
