#pragma once

// The texts the benchmark measures, the same on every run, and the files it writes them to.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QTemporaryDir;

constexpr qint64 MB = 1000 * 1000;

// Ordinary text: lines of about 60 characters made of words, with the given line break.
QByteArray OrdinaryText(qint64 size, const QByteArray &lineBreak);

// One long line of words from `words`, separated by `separator`, cut to `size` bytes at the end
// of a character.
QByteArray LineOfWords(qint64 size, const QStringList &words, const QByteArray &separator);

// The long lines the benchmark measures: one of each kind of text.
struct LongLine {
    QString name;
    std::function<QByteArray(qint64)> make;
};
QList<LongLine> LongLineKinds();

// One line of `size` bytes of base64: no space, no character to cut at.
QByteArray Base64Line(qint64 size);

// Right-to-left lines of words.
QByteArray HebrewLine(qint64 size);
QByteArray ArabicLine(qint64 size);

// Lines of about 60 characters of words from `words`, CR LF between them, encoded in `encoding`
// until they fill `size` bytes.
QByteArray LinesInEncoding(qint64 size, const QStringList &words, const char *encoding);

// Writes `text`, `copies` times over, to a file in `folder` named `name` with its spaces made
// underscores; returns its path.
QString WriteFile(const QTemporaryDir &folder, const QString &name, const QByteArray &text,
                  int copies = 1);
