#pragma once

#include <QByteArray>
#include <QByteArrayView>

class QsciScintillaBase;

// The bytes of an editor's text from `from` to `to`, NULs included, at any position: the
// editor's own bytes() takes int positions, which a large document passes.
QByteArray DocumentBytes(const QsciScintillaBase &editor, long from, long to);

// The editor's bytes from `from` on that lie together in its buffer, at most up to `to`, read
// where they lie, with no copy: the engine keeps its text in blocks. Valid until the text
// changes; empty at or past `to`.
QByteArrayView DocumentRun(const QsciScintillaBase &editor, long from, long to);
