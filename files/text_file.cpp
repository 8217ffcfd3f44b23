#include "files/text_file.h"

#include "files/scintilla_loader.h"
#include "files/text_normalizer.h"
#include "platform/platform_error.h"
#include "platform/save_file.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>

#include <malloc.h>

#include <new>

namespace {

constexpr qint64 ReadPieceSize = 128 << 10;
constexpr qint64 WritePieceSize = 4 << 20;
// How often a file that keeps changing while it is read is read again before giving up.
constexpr int ReadAttempts = 3;

// Room left in a loaded document's buffer past its text. The engine grows a buffer when a text
// fills it exactly (and needs a byte past the text for SCI_GETCHARACTERPOINTER's terminating
// zero); growing copies the whole text, so the first keystrokes should not have to.
constexpr qint64 EditingRoom = 64 << 10;

[[noreturn]] void cannotOpen(const QString &name)
{
    throw PlatformError(QStringLiteral("Cannot open file %1").arg(name));
}

[[noreturn]] void exceedsCapacity()
{
    throw PlatformError(QStringLiteral("Text exceeds memo capacity"));
}

// Fills a new, empty document through its loader with a text of known size and line breaks.
// The engine keeps the start of every line in an index that it copies into a larger one
// whenever it is full; with the text's buffer made first, each passing copy, about as large as
// the index, would come on top of the whole text. So the index is grown to its final size
// first: the loader, made only as large as the line breaks, takes that many of them, which are
// deleted again (no index of the engine ever shrinks), and only then is the text's buffer made.
// The engine raises std::bad_alloc when it has no memory.
class DocumentFiller {
public:
    DocumentFiller(const QsciScintillaBase &engine, ILoader &loader, qint64 lineBreaks, qint64 room)
        : m_engine(engine)
        , m_loader(loader)
        , m_lineBreaks(lineBreaks)
    {
        if (m_lineBreaks == 0) {
            showDocument();
            return;
        }
        // One more than the text will have: one line break stays while the text goes in
        // before it, since deleting the whole text would start the index afresh.
        const qint64 extra = m_lineBreaks + 1;
        {
            const QByteArray breaks(static_cast<qsizetype>(std::min(extra, ReadPieceSize)), '\n');
            for (qint64 left = extra; left > 0; left -= breaks.size()) {
                if (m_loader.AddData(breaks.constData(), std::min<qint64>(left, breaks.size())) !=
                    QsciScintillaBase::SC_STATUS_OK)
                    throw std::bad_alloc();
            }
        }
        showDocument();
        send(QsciScintillaBase::SCI_DELETERANGE, 0, m_lineBreaks);
        // The index's growth leaves freed blocks inside the heap; they go back first.
        malloc_trim(0);
        send(QsciScintillaBase::SCI_ALLOCATE, room + 1);
    }

    // Loader size: only the line breaks, or when there are none the whole text.
    static qint64 LoaderSize(qint64 lineBreaks, qint64 room)
    {
        return lineBreaks > 0 ? lineBreaks + 2 : room;
    }

    // Adds a piece at the end of the text: at the caret, which stays in front of the line
    // break kept.
    void add(const char *data, qint64 length) const
    {
        m_engine.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, static_cast<uintptr_t>(length),
                               data);
    }

    void finish() const
    {
        if (m_lineBreaks > 0) {
            const qint64 length = m_engine.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
            send(QsciScintillaBase::SCI_DELETERANGE, length - 1, 1);
        }
    }

private:
    void send(unsigned int message, qint64 wParam, qint64 lParam = 0) const
    {
        m_engine.SendScintilla(message, static_cast<unsigned long>(wParam),
                               static_cast<long>(lParam));
    }

    void showDocument() const
    {
        // No notifications: QScintilla copies the text of every change into each one.
        send(QsciScintillaBase::SCI_SETMODEVENTMASK, 0);
        m_engine.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL,
                               m_loader.ConvertToDocument());
    }

    const QsciScintillaBase &m_engine;
    ILoader &m_loader;
    qint64 m_lineBreaks;
};

} // namespace

LoadedText::LoadedText(LoadedText &&other) noexcept
    : m_loader(std::exchange(other.m_loader, nullptr))
    , m_utf8(other.m_utf8)
{
}

LoadedText &LoadedText::operator=(LoadedText &&other) noexcept
{
    std::swap(m_loader, other.m_loader);
    m_utf8 = other.m_utf8;
    return *this;
}

LoadedText::~LoadedText()
{
    if (m_loader)
        m_loader->Release(); // the document goes with it
}

LoadedText ReadTextFile(const QString &name, qint64 capacity, const WorkProgress &progress)
{
    return LoadedText::readFile(name, capacity, progress, ReadAttempts);
}

LoadedText LoadedText::readFile(const QString &name, qint64 capacity, const WorkProgress &progress,
                                int attempts)
{
    // Only a regular file: opening a named pipe would wait for a writer for ever.
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        cannotOpen(name);
    const qint64 size = file.size();
    if (size > capacity) // line breaks only ever grow the text
        exceedsCapacity();

    // Counting is far quicker than loading: it gets an eighth of the progress.
    const auto advance = [&](qint64 counted, qint64 loaded) {
        return !progress || progress(counted / 8 + loaded - loaded / 8, size);
    };
    // Full pieces whatever size the file reports: files under /proc report none.
    QByteArray piece(static_cast<qsizetype>(ReadPieceSize), Qt::Uninitialized);
    const auto readPiece = [&](qint64 most = ReadPieceSize) {
        const qint64 read = file.read(piece.data(), std::min<qint64>(most, piece.size()));
        if (read < 0)
            cannotOpen(name);
        return read;
    };

    // First the text's size and line breaks once converted: the engine then makes its buffers
    // once, at their final size. It would otherwise copy the whole text into a buffer a sixth
    // larger whenever the text outgrew the one it had, taking twice its memory meanwhile.
    LineBreakCount lineBreaks;
    qint64 counted = 0;
    while (const qint64 read = readPiece()) {
        lineBreaks.count(piece.constData(), read);
        counted += read;
        if (counted + lineBreaks.bytesAdded() > capacity)
            exceedsCapacity();
        if (!advance(counted, 0))
            return {};
    }
    const qint64 textSize = counted + lineBreaks.bytesAdded();
    if (!file.seek(0))
        cannotOpen(name);

    const qint64 lines = lineBreaks.lineBreaks();
    const qint64 room = std::min(textSize + EditingRoom, capacity);
    // A text with no lone line break goes to the engine as it was read.
    const bool convert = textSize != counted;
    TextNormalizer normalizer;
    LineBreakCount loadedBreaks;
    qint64 loadedBytes = 0;
    qint64 total = 0; // once converted
    LoadedText loaded;
    try {
        // Any editor can make a document; this one is only needed for that.
        const QsciScintillaBase engine;
        loaded.m_loader = reinterpret_cast<ILoader *>(engine.SendScintilla(
            QsciScintillaBase::SCI_CREATELOADER,
            static_cast<unsigned long>(DocumentFiller::LoaderSize(lines, room)),
            static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
        if (!loaded.m_loader)
            exceedsCapacity();
        const DocumentFiller filler(engine, *loaded.m_loader, lines, room);

        QByteArray text;
        // No more than was counted: a file that grows meanwhile is read as it was.
        while (const qint64 read = readPiece(counted - loadedBytes)) {
            const char *data = piece.constData();
            qint64 length = read;
            if (convert) {
                text.resize(0); // keeps its memory: fresh pages cost more than the copy
                normalizer.convert(piece.constData(), read, text);
                data = text.constData();
                length = text.size();
            } else {
                normalizer.keep(data, read);
                loadedBreaks.count(data, read);
            }
            total += length;
            if (total > capacity)
                exceedsCapacity();
            filler.add(data, length);
            loadedBytes += read;
            if (!advance(counted, loadedBytes))
                return {};
        }
        filler.finish();
    } catch (const std::bad_alloc &) {
        exceedsCapacity();
    }
    // Bytes other than those counted were changed meanwhile: they may hold a lone line break
    // that would reach the engine unconverted, or be half of one version and half of another.
    // Converted bytes show it in their size; unconverted ones are counted as they go by.
    const bool changed =
        loadedBytes != counted || (convert ? total != textSize : !(loadedBreaks == lineBreaks));
    if (changed) {
        loaded = LoadedText(); // its memory goes before the next reading
        if (attempts <= 1)
            cannotOpen(name); // it never held still
        return readFile(name, capacity, progress, attempts - 1);
    }
    loaded.m_utf8 = normalizer.isValidUtf8();
    return loaded;
}

void ShowLoadedText(QsciScintilla &memo, LoadedText &&text)
{
    void *document = std::exchange(text.m_loader, nullptr)->ConvertToDocument();
    // The editor takes a reference of its own; the loader's goes.
    memo.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
    memo.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
    // Code page, line break mode and undo belong to the document, not the editor.
    memo.setUtf8(text.m_utf8);
    memo.setEolMode(QsciScintilla::EolWindows);
    memo.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 1UL);
    memo.SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    memo.SendScintilla(QsciScintillaBase::SCI_SETSAVEPOINT);
}

bool WriteTextFile(const QString &name, const QsciScintilla &memo, const WorkProgress &progress)
{
    FileReplacement file(name);
    if (!file.open())
        throw PlatformError(QStringLiteral("Cannot create file %1").arg(name));
    const auto writeError = [&] {
        if (file.keptCopy().isEmpty())
            throw PlatformError(QStringLiteral("Stream write error"));
        throw PlatformError(
            QStringLiteral("Stream write error. The file's old bytes are kept in %1")
                .arg(file.keptCopy()));
    };

    // The editor's own buffer, made contiguous, with no copy; written in pieces so that a long
    // save can show its progress and be cancelled. The pointer is taken for each piece, since
    // the program runs its events in between.
    const qint64 length = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (qint64 written = 0; written < length;) {
        const auto *bytes = static_cast<const char *>(
            memo.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        const qint64 pieceSize = std::min(length - written, WritePieceSize);
        if (!file.write(bytes + written, pieceSize))
            writeError();
        written += pieceSize;
        if (progress && !progress(written, length)) {
            if (!file.cancel())
                writeError();
            return false;
        }
    }
    if (!file.commit()) {
        if (file.writeFailed())
            writeError();
        throw PlatformError(QStringLiteral("Cannot create file %1").arg(name));
    }
    return true;
}
