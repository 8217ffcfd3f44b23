#include "documents/document_bytes.h"

#include <Qsci/qsciscintillabase.h>

QByteArray DocumentBytes(const QsciScintillaBase &editor, long from, long to)
{
    if (to <= from)
        return QByteArray();
    // The engine writes a terminating NUL past the range.
    QByteArray bytes(static_cast<qsizetype>(to - from + 1), '\0');
    editor.SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, from, to, bytes.data());
    bytes.chop(1);
    return bytes;
}
