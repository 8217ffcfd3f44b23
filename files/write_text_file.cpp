#include "files/write_text_file.h"

#include "documents/document_bytes.h"
#include "documents/memo.h"
#include "encoding/text_conversion.h"
#include "platform/platform_error.h"
#include "saving/save_file.h"

#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr qint64 WritePieceSize = 4 << 20;

// ICU's converter for the bytes a file holds its text in.
const char *converterOf(const TextEncoding &encoding)
{
    switch (encoding.kind()) {
    case TextEncoding::Utf8:
        return "UTF-8";
    case TextEncoding::Bytes:
        return "ISO-8859-1";
    default:
        return encoding.converterName();
    }
}

// One save of an editor's text into a file: the text in pieces, each encoded in the file's own
// encoding where it is not UTF-8, and the progress told after each.
class TextFileWriter {
public:
    TextFileWriter(const QString &name, const TMemo &memo, const TextEncoding &encoding,
                   const WorkProgress &progress)
        : m_name(name)
        , m_memo(memo)
        , m_encoding(encoding)
        , m_progress(progress)
        , m_file(name)
        , m_length(memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH))
    {
        if (!m_file.open())
            cannotCreate(m_file.whyNotOpened().isEmpty()
                             ? QString()
                             : QStringLiteral(".\r") + m_file.whyNotOpened());
        // The editor holds UTF-8, or a file's bytes one character each, which are Latin-1.
        const char *held = memo.isUtf8() ? "UTF-8" : "ISO-8859-1";
        const char *written = converterOf(encoding);
        if (std::strcmp(held, written) != 0)
            m_encoder.emplace(held, written);
    }

    // False when the progress stopped it, the old file as it was.
    bool write(std::optional<FileStamp> *stamp)
    {
        // The file's own mark, as it was opened.
        const QByteArray mark = m_encoding.byteOrderMark();
        if (!mark.isEmpty() && !m_file.write(mark.constData(), mark.size()))
            writeError();
        for (qint64 written = 0; written < m_length;) {
            written += writePiece(written);
            if (written < m_length && cancelled(written))
                return false;
        }
        m_file.endWriting();
        if (cancelled(m_length))
            return false;
        if (!m_file.commit()) {
            if (m_file.writeFailed())
                writeError();
            cannotCreate();
        }
        if (stamp)
            *stamp = m_file.stamp();
        return true;
    }

private:
    [[noreturn]] void cannotCreate(const QString &why = QString()) const
    {
        throw PlatformError(QStringLiteral("Cannot create file %1").arg(m_name) + why);
    }

    [[noreturn]] void writeError() const
    {
        if (m_file.keptCopy().isEmpty())
            throw PlatformError(QStringLiteral("Stream write error"));
        throw PlatformError(
            QStringLiteral("Stream write error. The file's old bytes are kept in %1")
                .arg(m_file.keptCopy()));
    }

    // Writes the piece of the editor's text from `written` on, and returns its length in the
    // text. Each run of it that lies together in the editor's buffer is written from where it
    // lies, with no copy; the runs are asked for each piece, since the program runs its events
    // in between.
    qint64 writePiece(qint64 written)
    {
        const qint64 pieceEnd = written + std::min(m_length - written, WritePieceSize);
        for (qint64 at = written; at < pieceEnd;) {
            const QByteArrayView run = DocumentRun(m_memo, at, pieceEnd);
            writeRun(run, at);
            at += run.size();
        }
        return pieceEnd - written;
    }

    void writeRun(QByteArrayView run, qint64 at)
    {
        if (m_encoder) {
            m_encoded.resize(0); // keeps its memory
            const bool last = at + run.size() == m_length;
            if (!m_encoder->encode(run.data(), run.size(), last, m_encoded))
                cannotHold(at, at + run.size());
            run = m_encoded;
        }
        if (!m_file.write(run.data(), run.size()))
            writeError();
    }

    // Text in the document's own encoding could hold a character it cannot only by getting past
    // the editor's guard; text saved in another encoding names the first such character, which
    // the run from `from` to `to` ends or holds. A character may have begun in the run before.
    [[noreturn]] void cannotHold(qint64 from, qint64 to)
    {
        if (!m_file.cancel())
            writeError();
        if (m_encoding == m_memo.FileEncoding())
            cannotCreate(QStringLiteral(": this document is text in %1, which cannot hold all of "
                                        "its characters.")
                             .arg(m_encoding.name()));
        QByteArray piece = DocumentBytes(m_memo, std::max<qint64>(0, from - 3), to);
        if (m_memo.isUtf8()) {
            while (!piece.isEmpty() && (static_cast<unsigned char>(piece.front()) & 0xC0) == 0x80)
                piece.remove(0, 1);
        }
        const QString text =
            m_memo.isUtf8() ? QString::fromUtf8(piece) : QString::fromLatin1(piece);
        const QString character = m_encoding.firstCharacterNotHeld(text);
        const QString code =
            QString::number(character.isEmpty() ? 0u : character.toUcs4().value(0), 16);
        cannotCreate(QStringLiteral(": %1 cannot hold the character \"%2\" (U+%3).")
                         .arg(m_encoding.name(), character,
                              code.toUpper().rightJustified(4, QLatin1Char('0'))));
    }

    // The writing is half the work: the commit then syncs it all to the disk, which takes about
    // as long again and reports nothing until it ends.
    bool cancelled(qint64 done)
    {
        if (!m_progress || m_progress(done, 2 * m_length))
            return false;
        if (!m_file.cancel()) // the old bytes could not be put back
            writeError();
        return true;
    }

    const QString &m_name;
    const TMemo &m_memo;
    const TextEncoding m_encoding;
    const WorkProgress &m_progress;
    FileReplacement m_file;
    const qint64 m_length;
    std::optional<TextEncoder> m_encoder;
    QByteArray m_encoded;
};

} // namespace

bool WriteTextFile(const QString &name, const TMemo &memo, const WorkProgress &progress,
                   std::optional<FileStamp> *stamp, const std::optional<TextEncoding> &encoding)
{
    return TextFileWriter(name, memo, encoding.value_or(memo.FileEncoding()), progress)
        .write(stamp);
}
