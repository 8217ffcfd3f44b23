#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QMimeData;

// A document's text on the clipboard and in drags. Beside text/plain, which every program
// reads, the document's bytes go exactly in a format of Corvane's own, named after the bytes'
// encoding; NUL bytes stay in both.

// Adds `bytes`, a document's, to `mime` in Corvane's own format.
void AddDocumentBytes(QMimeData &mime, const QByteArray &bytes, bool utf8);

// What a paste or a drop of `source` brings into a document (`utf8` or 8-bit).
struct IncomingText {
    QString text;     // the characters, as shown
    QByteArray bytes; // in the document's encoding; in an 8-bit one, '?' for each past Latin-1
};

// The bytes exactly when they come from a Corvane document of the same encoding; otherwise
// the text, NUL included, as the document holds it: from an 8-bit document into a UTF-8 one
// its Latin-1 characters, never its bytes, which would not be UTF-8.
IncomingText TakeIncomingText(const QMimeData &source, bool utf8);

// The local files a drop brings (a file manager's list of them), in order; none when it brings
// text alone. Text that comes with a list of files is the names', not a document's.
QStringList DroppedFiles(const QMimeData &source);

// Every lone CR and lone LF made CR LF, as the engine makes them in what it pastes or drops.
QByteArray WithCrLfLineBreaks(const QByteArray &text);
