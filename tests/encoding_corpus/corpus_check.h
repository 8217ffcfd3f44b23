#pragma once

#include "encoding/text_encoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

class TMemo;

// Opening the files of the encoding corpus (make_corpus.py) as the program does, and telling
// whether it read each one's text: shared by the corpus test and the detection table.

// One file of the corpus, as its manifest lists it.
struct CorpusFile {
    QString path;
    QString name;
    QString language;  // the catalogue's language: "ru", "zh_TW", ...
    QByteArray locale; // a desktop of that language: "ru_RU.UTF-8"
    QString codec;     // the Python codec it was written with
    TextEncoding encoding;
    qint64 size = 0; // the size it was cut to, which it fills up to a character
};

// The files that `folder`'s manifest.tsv lists; empty, with `error` set, when it cannot be read
// or names a codec the program has no encoding for.
QList<CorpusFile> ReadCorpusManifest(const QString &folder, QString *error);

// "100 B", "1 KB", "10 KB", "1 MB".
QString CorpusSizeLabel(qint64 size);

// The desktop of a user who reads other languages' files: Western European.
inline constexpr const char *EnglishDesktop = "en_US.UTF-8";

// The text of `bytes` in ICU's converter `converter`, where they decode without a fault and
// encode back to the same bytes; nothing otherwise, or when ICU has no such converter.
std::optional<QString> DecodedExactly(QByteArrayView bytes, const char *converter);

// A corpus file's bytes and its text in the encoding it was written in. No text means that ICU
// does not read the bytes back exactly in that encoding: a fault of the corpus, not of the
// program.
struct CorpusText {
    QByteArray bytes;
    std::optional<QString> text;
};
CorpusText LoadCorpusText(const CorpusFile &file);

// What opening a corpus file on a desktop came to.
struct CorpusReading {
    bool right = false;            // the editor holds the file's text
    bool ownCodePageRight = false; // the desktop's code page reads the file's text as it is
    QString detected;              // the encoding the editor took the file to be in
};

// Opens the file into `memo` with ReadTextFile and ShowLoadedText, as a user of the `desktop`
// locale (LC_ALL), and compares the editor's text with the file's.
CorpusReading ReadCorpusFile(TMemo &memo, const CorpusFile &file, const CorpusText &text,
                             const QByteArray &desktop);
