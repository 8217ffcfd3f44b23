#include "documents/document_bytes.h"

#include <EngineExtensions.h>
#include <Qsci/qsciscintillabase.h>

#include <algorithm>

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

QByteArrayView DocumentRun(const QsciScintillaBase &editor, long from, long to)
{
    if (to <= from)
        return QByteArrayView();
    const long together = editor.SendScintilla(Corvane::ContiguousBytesMessage, from);
    if (together <= 0) {
        // An engine that keeps its text in one buffer does not know the message.
        const auto *text = static_cast<const char *>(
            editor.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        return QByteArrayView(text + from, to - from);
    }
    const long length = std::min(together, to - from);
    const auto *run = reinterpret_cast<const char *>(
        editor.SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, from, length));
    return QByteArrayView(run, length);
}
