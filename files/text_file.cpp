#include "files/text_file.h"

#include "files/scintilla_loader.h"
#include "files/text_normalizer.h"
#include "platform/available_memory.h"
#include "platform/platform_error.h"
#include "platform/save_file.h"

#include <EngineExtensions.h>
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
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

// What the engine's layout of a line takes a byte of it, when it lays the line out whole: the
// bytes, their styles (which a text without styles leaves untouched, but counted all the same)
// and their positions as 4-byte offsets, with an eighth more to grow into. A longer line it lays
// out in part, keeping its widths (12 bytes a block of 256) and its characters' counts a block
// at a time: under a sixteenth of a byte a byte.
constexpr qint64 LayoutBytesPerByte = 7;

qint64 layoutBytes(qint64 longestLine)
{
    return std::min<qint64>(longestLine, Corvane::PartLayoutLength) * LayoutBytesPerByte +
        longestLine / 16;
}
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
    throw PlatformError(CapacityExceededMessage());
}

// Makes room in the loader's document for `lines` lines. Only an editor can ask the engine, so
// this one shows the document while it asks, and then lets it go.
void reserveLines(const QsciScintillaBase &engine, ILoader &loader, qint64 lines)
{
    engine.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, loader.ConvertToDocument());
    // The line index would otherwise copy itself into a larger one whenever it is full. An
    // engine without the message (the system's) ignores it and grows the index as it goes.
    engine.SendScintilla(Corvane::AllocateLinesMessage, static_cast<unsigned long>(lines));
    engine.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, static_cast<void *>(nullptr));
}

// A document file read in pieces: full pieces whatever size the file reports, as files under
// /proc report none.
class PieceReader {
public:
    explicit PieceReader(const QString &name)
        : m_name(name)
        , m_file(name)
    {
        // Only a regular file: opening a named pipe would wait for a writer for ever.
        if (!QFileInfo(name).isFile() || !m_file.open(QIODevice::ReadOnly))
            cannotOpen(name);
    }

    qint64 reportedSize() const { return m_file.size(); }
    std::optional<FileStamp> stamp() const { return StampOfOpenFile(m_file.handle()); }
    const char *piece() const { return m_piece.constData(); }

    // Reads the next piece, of at most `most` bytes; 0 at the end of the file.
    qint64 read(qint64 most = ReadPieceSize)
    {
        const qint64 read = m_file.read(m_piece.data(), std::min<qint64>(most, m_piece.size()));
        if (read < 0)
            cannotOpen(m_name);
        return read;
    }

    void rewind()
    {
        if (!m_file.seek(0))
            cannotOpen(m_name);
    }

private:
    const QString &m_name;
    QFile m_file;
    QByteArray m_piece = QByteArray(static_cast<qsizetype>(ReadPieceSize), Qt::Uninitialized);
};

// What counting found: the file's bytes and the line breaks among them.
struct CountedText {
    qint64 bytes = 0;
    LineBreakCount lineBreaks;

    // The text's size once converted.
    qint64 size() const { return bytes + lineBreaks.bytesAdded(); }
};

// A reading's progress, in the file's bytes. Counting is far quicker than loading: it gets an
// eighth of the reading's progress. The first paint's layout of the lines it shows comes after
// it, and it is counted in as soon as those lines are known.
class ReadProgress {
public:
    ReadProgress(const WorkProgress &report, qint64 fileSize, const LineBreakCount &lineBreaks)
        : m_report(report)
        , m_fileSize(fileSize)
        , m_lineBreaks(lineBreaks)
    {
    }

    qint64 paintWork() const { return m_lineBreaks.firstScreenLongestLine() * LayoutWorkPerByte; }
    qint64 work() const { return m_fileSize + paintWork(); }

    // False when the report stops the reading.
    bool advance(qint64 counted, qint64 loaded) const
    {
        return !m_report || m_report(counted / 8 + loaded - loaded / 8, work());
    }

private:
    const WorkProgress &m_report;
    qint64 m_fileSize;
    const LineBreakCount &m_lineBreaks;
};

// Counts the text's size and line breaks once converted: the engine then makes its buffers
// once, at their final size. It would otherwise copy the whole text into a buffer a sixth larger
// whenever the text outgrew the one it had, taking twice its memory meanwhile. False when the
// progress stopped it.
bool countText(PieceReader &file, qint64 capacity, const ReadProgress &progress,
               CountedText &counted)
{
    while (const qint64 read = file.read()) {
        counted.lineBreaks.count(file.piece(), read);
        counted.bytes += read;
        if (counted.size() > capacity)
            exceedsCapacity();
        if (!progress.advance(counted.bytes, 0))
            return false;
    }
    return true;
}

// Refused before anything is made when the text's buffer of `room` bytes, its index and the
// layout of its longest line would not fit into the memory left: the machine would otherwise
// run out of it once that line shows, and take every unsaved document down with it.
void checkMemory(qint64 room, const LineBreakCount &lineBreaks)
{
    const qint64 index = (lineBreaks.lineBreaks() + 1 + EditingLines) * IndexBytesPerLine;
    if (room + index + layoutBytes(lineBreaks.longestLine()) > AvailableMemory())
        exceedsCapacity();
}

struct ReleaseLoader {
    void operator()(ILoader *loader) const { loader->Release(); }
};
// A loader whose document goes with it.
using LoaderPointer = std::unique_ptr<ILoader, ReleaseLoader>;

// A new document for a text of `room` bytes and `lines` line breaks: its buffer is made at its
// final size with the loader, and the index of its lines once too, before any text goes in.
LoaderPointer createLoader(qint64 room, qint64 lines)
{
    // Any editor can make a document; this one is only needed for that.
    const QsciScintillaBase engine;
    LoaderPointer loader(reinterpret_cast<ILoader *>(
        engine.SendScintilla(QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(room),
                             static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE))));
    if (!loader)
        exceedsCapacity();
    if (lines > 0)
        reserveLines(engine, *loader, lines + 1 + EditingLines);
    return loader;
}

enum class LoadOutcome { Loaded, Stopped, Changed };

// Loads the counted bytes into the loader's document, converting its lone line breaks if it has
// any, and tells whether the text was valid UTF-8. Changed when bytes other than those counted
// were read.
LoadOutcome loadText(PieceReader &file, const CountedText &counted, qint64 capacity,
                     const ReadProgress &progress, ILoader &loader, bool &utf8)
{
    // A text with no lone line break goes to the engine as it was read.
    const bool convert = counted.size() != counted.bytes;
    TextNormalizer normalizer;
    LineBreakCount loadedBreaks;
    qint64 loadedBytes = 0;
    qint64 total = 0; // once converted
    QByteArray text;
    // No more than was counted: a file that grows meanwhile is read as it was.
    while (const qint64 read = file.read(counted.bytes - loadedBytes)) {
        const char *data = file.piece();
        qint64 length = read;
        if (convert) {
            text.resize(0); // keeps its memory: fresh pages cost more than the copy
            normalizer.convert(data, read, text);
            data = text.constData();
            length = text.size();
        } else {
            normalizer.keep(data, read);
            loadedBreaks.count(data, read);
        }
        total += length;
        if (total > capacity)
            exceedsCapacity();
        if (loader.AddData(data, length) != QsciScintillaBase::SC_STATUS_OK)
            throw std::bad_alloc();
        loadedBytes += read;
        if (!progress.advance(counted.bytes, loadedBytes))
            return LoadOutcome::Stopped;
    }
    // Bytes other than those counted were changed meanwhile: they may hold a lone line break
    // that would reach the engine unconverted, or be half of one version and half of another.
    // Converted bytes show it in their size; unconverted ones are counted as they go by.
    if (loadedBytes != counted.bytes ||
        (convert ? total != counted.size() : !(loadedBreaks == counted.lineBreaks)))
        return LoadOutcome::Changed;
    utf8 = normalizer.isValidUtf8();
    return LoadOutcome::Loaded;
}

} // namespace

LoadedText::LoadedText(LoadedText &&other) noexcept
    : m_loader(std::exchange(other.m_loader, nullptr))
    , m_utf8(other.m_utf8)
    , m_work(other.m_work)
    , m_paintWork(other.m_paintWork)
    , m_longestLine(other.m_longestLine)
    , m_stamp(other.m_stamp)
{
}

LoadedText &LoadedText::operator=(LoadedText &&other) noexcept
{
    std::swap(m_loader, other.m_loader);
    m_utf8 = other.m_utf8;
    m_work = other.m_work;
    m_paintWork = other.m_paintWork;
    m_longestLine = other.m_longestLine;
    m_stamp = other.m_stamp;
    return *this;
}

LoadedText::~LoadedText()
{
    if (m_loader)
        m_loader->Release(); // the document goes with it
}

LoadedText ReadTextFile(const QString &name, qint64 capacity, const WorkProgress &progress)
{
    // A file whose bytes change while it is read is read again from the start, a few times; the
    // memory of a reading goes before the next.
    for (int attempt = 1;; ++attempt) {
        if (std::optional<LoadedText> loaded = LoadedText::readFile(name, capacity, progress))
            return std::move(*loaded);
        if (attempt == ReadAttempts)
            cannotOpen(name); // it never held still
    }
}

std::optional<LoadedText> LoadedText::readFile(const QString &name, qint64 capacity,
                                               const WorkProgress &progress)
{
    PieceReader file(name);
    const std::optional<FileStamp> stamp = file.stamp();
    const qint64 size = file.reportedSize();
    if (size > capacity) // line breaks only ever grow the text
        exceedsCapacity();
    CountedText counted;
    const ReadProgress reading(progress, size, counted.lineBreaks);
    if (!countText(file, capacity, reading, counted))
        return LoadedText();
    file.rewind();

    const qint64 room = std::min(counted.size() + EditingRoom, capacity);
    checkMemory(room, counted.lineBreaks);
    LoadedText loaded;
    try {
        LoaderPointer loader = createLoader(room, counted.lineBreaks.lineBreaks());
        switch (loadText(file, counted, capacity, reading, *loader, loaded.m_utf8)) {
        case LoadOutcome::Stopped:
            return LoadedText();
        case LoadOutcome::Changed:
            return std::nullopt;
        case LoadOutcome::Loaded:
            break;
        }
        loaded.m_loader = loader.release();
    } catch (const std::bad_alloc &) {
        exceedsCapacity();
    }
    loaded.m_paintWork = reading.paintWork();
    loaded.m_work = reading.work();
    loaded.m_longestLine = counted.lineBreaks.longestLine();
    loaded.m_stamp = stamp;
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
    // The engine keeps a long line's characters counted a block at a time from its first long
    // count on: counted now, as the file opens, the caret's first move to the end of the line
    // (its column, the caption's) counts nothing more.
    if (text.m_longestLine > Corvane::PartLayoutLength)
        memo.SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0UL,
                           memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

bool WriteTextFile(const QString &name, const QsciScintilla &memo, const WorkProgress &progress,
                   std::optional<FileStamp> *stamp)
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
    file.endWriting();
    if (cancelled(length))
        return false;
    if (!file.commit()) {
        if (file.writeFailed())
            writeError();
        throw PlatformError(QStringLiteral("Cannot create file %1").arg(name));
    }
    if (stamp)
        *stamp = file.stamp();
    return true;
}
