/*
 * Carries a document's text through clipboard and drag data as raw bytes, and reads it back. The
 * format's name includes the character set, so TakeIncomingText finds the bytes only when both
 * sides agree on it; otherwise it encodes the source's plain text.
 */
#include "documents/clipboard_text.h"

#include <QMimeData>
#include <QUrl>

namespace {

QString bytesFormat(bool utf8)
{
    return utf8 ? QStringLiteral("application/x-corvane-bytes;charset=utf-8")
                : QStringLiteral("application/x-corvane-bytes;charset=iso-8859-1");
}

} // namespace

void AddDocumentBytes(QMimeData &mime, const QByteArray &bytes, bool utf8)
{
    mime.setData(bytesFormat(utf8), bytes);
}

IncomingText TakeIncomingText(const QMimeData &source, bool utf8)
{
    IncomingText arriving;
    if (source.hasFormat(bytesFormat(utf8))) {
        // The bytes are kept as they came, so invalid UTF-8 survives in them even though the
        // decoded text cannot show it.
        arriving.bytes = source.data(bytesFormat(utf8));
        arriving.text =
            utf8 ? QString::fromUtf8(arriving.bytes) : QString::fromLatin1(arriving.bytes);
        return arriving;
    }
    arriving.text = source.text();
    arriving.bytes = utf8 ? arriving.text.toUtf8() : arriving.text.toLatin1();
    return arriving;
}

// Lone CRs and LFs become pairs and existing pairs stay: "a\nb\r\nc\r" grows from 7 bytes to 9.
// Neighbours are looked up in the source, so added bytes are not counted again.
QByteArray WithCrLfLineBreaks(const QByteArray &text)
{
    QByteArray converted;
    converted.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        if (byte == '\n' && (i == 0 || text[i - 1] != '\r'))
            converted += '\r';
        converted += byte;
        if (byte == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            converted += '\n';
    }
    return converted;
}

QStringList DroppedFiles(const QMimeData &source)
{
    QStringList files;
    if (!source.hasUrls())
        return files;
    for (const QUrl &url : source.urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
    return files;
}
