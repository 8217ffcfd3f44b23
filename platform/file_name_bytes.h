#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// File names as the file system keeps them: bytes, which Qt reads as UTF-8. Qt's file access
// (QFile, QFileInfo, QDir, its file dialog) cannot reach a file whose name is not UTF-8: it
// neither lists, opens nor saves it. Such a name read from its bytes keeps each byte that is not
// part of a character as a lone surrogate, U+DC80 to U+DCFF, so that it turns back into exactly
// those bytes, and the program can keep it and say why it cannot open it.

// The name these bytes hold: Qt's own reading where it turns back into the same bytes.
QString FileNameFromBytes(QByteArrayView bytes);

// The bytes of a name: Qt's own for a name that keeps no byte.
QByteArray FileNameBytes(const QString &name);

// True when the name keeps bytes that are not UTF-8: Qt's file access cannot reach its file.
bool NameIsNotUtf8(const QString &name);

// The name as a person is shown it: each kept byte as U+FFFD, the way Qt shows such a name.
QString ShownFileName(const QString &name);

// A file that a name typed for it most likely means, when the file's own name is not UTF-8: one
// in the same folder whose name reads as the typed one in Latin-1, or as Qt shows it. Empty when
// there is none.
QString FileNotUtf8Named(const QString &typed);
