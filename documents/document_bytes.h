#pragma once

#include <QByteArray>

class QsciScintillaBase;

// The bytes of an editor's text from `from` to `to`, NULs included, at any position: the
// editor's own bytes() takes int positions, which a large document passes.
QByteArray DocumentBytes(const QsciScintillaBase &editor, long from, long to);
