#pragma once

#include <QByteArray>

// Words of a few letters and spaces, `length` bytes in one line.
inline QByteArray WordsLine(qsizetype length)
{
    static const char *const words[] = {"alpha", "beta", "gamma", "delta", "kappa", "mu", "zeta"};
    QByteArray line;
    line.reserve(length + 8);
    for (unsigned i = 0; line.size() < length; i = i * 1103515245u + 12345u)
        line.append(words[(i >> 16) % 7]).append(' ');
    line.truncate(length);
    return line;
}
