#pragma once

#include <QByteArray>
#include <QString>

// A file in UTF-16, byte order mark first, as Windows writes a Unicode settings file. The text
// may hold lone surrogates.
inline QByteArray Utf16(const QString &text, bool littleEndian = true)
{
    QByteArray file = littleEndian ? QByteArrayLiteral("\xFF\xFE") : QByteArrayLiteral("\xFE\xFF");
    for (const QChar unit : text) {
        const char high = static_cast<char>(unit.unicode() >> 8);
        const char low = static_cast<char>(unit.unicode() & 0xFF);
        if (littleEndian)
            file.append(low).append(high);
        else
            file.append(high).append(low);
    }
    return file;
}
