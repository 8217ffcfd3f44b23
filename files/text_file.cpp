#include "files/text_file.h"

#include "files/scintilla_loader.h"
#include "files/text_normalizer.h"
#include "platform/available_memory.h"
#include "platform/platform_error.h"
#include "platform/save_file.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>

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
// The same for the index of its lines: the first Enter would otherwise copy all of it.
constexpr qint64 EditingLines = 16 << 10;

// What the engine's layout of a line takes a byte of it: the bytes, their styles (which a text
// without styles leaves untouched, but counted all the same) and their positions as 4-byte
// offsets, with an eighth more to grow into. It lays a line out whole when the line shows.
constexpr qint64 LayoutBytesPerByte = 7;
// What a line start in the engine's index takes.
constexpr qint64 IndexBytesPerLine = 4;
// How much longer the first paint takes to lay out a byte of the lines it shows than the
// reading takes to load one, in the units of its progress reports.
constexpr qint64 LayoutWorkPerByte = 8;

[[noreturn]] void cannotOpen(const QString &name)
{
    throw PlatformError(QStringLiteral("Cannot open file %1").arg(name));
}

[[noreturn]] void exceedsCapacity()
{
    throw PlatformError(QStringLiteral("Text exceeds memo capacity"));
}

// Asks the engine's message that makes a document's line index large enough for this many
// lines at once; the index would otherwise copy itself into a larger one whenever it is full.
// The project's engine has it under the number later Scintilla versions give it; an engine
// without it ignores the message and grows the index as it goes.
constexpr unsigned int AllocateLinesMessage = 2089; // SCI_ALLOCATELINES

// Makes room in the loader's document for `lines` lines. Only an editor can ask the engine, so
// this one shows the document while it asks, and then lets it go.
void reserveLines(const QsciScintillaBase &engine, ILoader &loader, qint64 lines)
{
    engine.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, loader.ConvertToDocument());
    engine.SendScintilla(AllocateLinesMessage, static_cast<unsigned long>(lines));
    engine.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, static_cast<void *>(nullptr));
}

} // namespace

LoadedText::LoadedText(LoadedText &&other) noexcept
    : m_loader(std::exchange(other.m_loader, nullptr))
    , m_utf8(other.m_utf8)
    , m_work(other.m_work)
    , m_paintWork(other.m_paintWork)
{
}

LoadedText &LoadedText::operator=(LoadedText &&other) noexcept
{
    std::swap(m_loader, other.m_loader);
    m_utf8 = other.m_utf8;
    m_work = other.m_work;
    m_paintWork = other.m_paintWork;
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

    // Counting is far quicker than loading: it gets an eighth of the reading's progress. The
    // first paint's layout of the lines it shows comes after it, and it is counted in as soon
    // as those lines are known.
    LineBreakCount lineBreaks;
    const auto paintWork = [&] { return lineBreaks.firstScreenLongestLine() * LayoutWorkPerByte; };
    const auto advance = [&](qint64 counted, qint64 loaded) {
        return !progress || progress(counted / 8 + loaded - loaded / 8, size + paintWork());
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
    // Refused before anything is made when the text, its index and the layout of its longest
    // line would not fit into the memory left: the machine would otherwise run out of it
    // once that line shows, and take every unsaved document down with it.
    if (room + (lines + 1 + EditingLines) * IndexBytesPerLine +
            lineBreaks.longestLine() * LayoutBytesPerByte >
        AvailableMemory())
        exceedsCapacity();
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
        // The text's buffer is made at its final size with the loader, and the index of its
        // lines once too, before any text goes in.
        loaded.m_loader = reinterpret_cast<ILoader *>(engine.SendScintilla(
            QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(room),
            static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
        if (!loaded.m_loader)
            exceedsCapacity();
        if (lines > 0)
            reserveLines(engine, *loaded.m_loader, lines + 1 + EditingLines);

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
            if (loaded.m_loader->AddData(data, length) != QsciScintillaBase::SC_STATUS_OK)
                throw std::bad_alloc();
            loadedBytes += read;
            if (!advance(counted, loadedBytes))
                return {};
        }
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
    loaded.m_paintWork = paintWork();
    loaded.m_work = size + loaded.m_paintWork;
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
    // the program runs its events in between. The commit then syncs it all to the disk, which
    // takes about as long again and reports nothing until it ends.
    const qint64 length = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const qint64 work = 2 * length;
    const auto cancelled = [&](qint64 done) {
        if (!progress || progress(done, work))
            return false;
        if (!file.cancel()) // the old bytes could not be put back
            writeError();
        return true;
    };
    for (qint64 written = 0; written < length;) {
        const auto *bytes = static_cast<const char *>(
            memo.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
        const qint64 pieceSize = std::min(length - written, WritePieceSize);
        if (!file.write(bytes + written, pieceSize))
            writeError();
        written += pieceSize;
        if (written < length && cancelled(written))
            return false;
    }
    if (cancelled(length))
        return false;
    if (!file.commit()) {
        if (file.writeFailed())
            writeError();
        throw PlatformError(QStringLiteral("Cannot create file %1").arg(name));
    }
    return true;
}
