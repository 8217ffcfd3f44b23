#include "files/read_text_file.h"

#include "documents/engine_memory.h"
#include "documents/memo.h"
#include "encoding/code_page.h"
#include "encoding/code_page_scan.h"
#include "encoding/encoding_detection.h"
#include "encoding/text_conversion.h"
#include "encoding/text_normalizer.h"
#include "files/scintilla_loader.h"
#include "platform/available_memory.h"
#include "platform/platform_error.h"
#include "saving/file_digest.h"

#include <EngineExtensions.h>
#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <new>

namespace {

constexpr qint64 ReadPieceSize = 128 << 10;
// How often a file that keeps changing while it is read is read again before giving up.
constexpr int ReadAttempts = 3;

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
        if (m_digest)
            m_digest->add(m_piece.constData(), read);
        return read;
    }

    // Goes back to the start of the file, then past its first `skip` bytes.
    void rewind(qint64 skip = 0)
    {
        m_digest.reset();
        if (!m_file.seek(0) || read(skip) != skip)
            cannotOpen(m_name);
    }

    // The same, and takes a digest of every byte read from the start on: once, as the text is
    // loaded, since it costs a little in each pass.
    void rewindDigesting(qint64 skip)
    {
        rewind();
        m_digest.emplace();
        if (read(skip) != skip)
            cannotOpen(m_name);
    }
    std::optional<quint64> digest() const
    {
        return m_digest ? std::optional<quint64>(m_digest->value()) : std::nullopt;
    }

    // The file's first bytes, at most `most`; the next read starts at the start again.
    QByteArray start(qint64 most)
    {
        const QByteArray bytes(piece(), read(most));
        rewind();
        return bytes;
    }

    // At most `most` of the file's bytes from `offset` on, leaving the digest alone.
    QByteArray bytesAt(qint64 offset, qint64 most)
    {
        if (!m_file.seek(offset))
            cannotOpen(m_name);
        const qint64 read = m_file.read(m_piece.data(), std::min<qint64>(most, m_piece.size()));
        if (read < 0)
            cannotOpen(m_name);
        return QByteArray(piece(), read);
    }

private:
    const QString &m_name;
    QFile m_file;
    QByteArray m_piece = QByteArray(static_cast<qsizetype>(ReadPieceSize), Qt::Uninitialized);
    std::optional<FileDigest> m_digest;
};

// What counting found: the text as the editor takes it before its line breaks are converted
// (its bytes and the line breaks among them), and how many of the file's bytes hold it, a byte
// order mark included.
struct CountedText {
    qint64 fileBytes = 0;
    qint64 markBytes = 0; // a byte order mark before the text
    qint64 bytes = 0;
    LineBreakCount lineBreaks;

    // The text's size once its line breaks are converted.
    qint64 size() const { return bytes + lineBreaks.bytesAdded(); }
};

// A reading's progress, in the file's bytes, over its passes through the file: counting the
// bytes, and scanning a code page's text, are far quicker than loading them, and get an eighth of
// the reading's progress each; decoding UTF-16 or UTF-32 to count its text takes about as long
// as loading it. The first paint's layout of the lines it shows comes after the reading, and it
// is counted in as soon as those lines are known.
class ReadProgress {
public:
    ReadProgress(const WorkProgress &report, qint64 fileSize, const CountedText &counted)
        : m_report(report)
        , m_fileSize(fileSize)
        , m_counted(counted)
    {
    }

    qint64 paintWork() const
    {
        return m_counted.lineBreaks.firstScreenLongestLine() * LayoutWorkPerByte;
    }
    qint64 work() const { return m_fileSize + paintWork(); }

    // The next pass through the file takes the reading from where it is to `endEighths` of the
    // way.
    void startPass(int endEighths)
    {
        m_passStart = m_done;
        m_passEnd = std::max(m_done, m_fileSize * endEighths / 8);
    }

    // Reports that the pass has read `bytes` of the file; false when the report stops the
    // reading. A file that reports no size (as /proc files do) reports its bytes.
    bool advance(qint64 bytes)
    {
        m_done = m_fileSize > 0
                     ? m_passStart + static_cast<qint64>(double(m_passEnd - m_passStart) *
                                                         double(std::min(bytes, m_fileSize)) /
                                                         double(m_fileSize))
                     : bytes;
        return !m_report || m_report(m_done, work());
    }

private:
    const WorkProgress &m_report;
    qint64 m_fileSize;
    const CountedText &m_counted;
    qint64 m_passStart = 0;
    qint64 m_passEnd = 0;
    qint64 m_done = 0;
};

// Where each pass through a file ends, in eighths of the reading's progress.
constexpr int CountedEighths = 1;
constexpr int ScannedEighths = 2;
constexpr int DecodedEighths = 4;
constexpr int LoadedEighths = 8;

enum class PassOutcome { Done, Stopped, NotText };

// Counts the file's bytes past its first `skip`, as the editor would take them unconverted, and
// checks whether they are valid UTF-8. Counting the text's size and line breaks once converted
// lets the engine make its buffers once, at their final size. It would otherwise copy the whole
// text into a buffer a sixth larger whenever the text outgrew the one it had, taking twice its
// memory meanwhile.
PassOutcome countBytes(PieceReader &file, qint64 skip, qint64 capacity, ReadProgress &progress,
                       CountedText &counted, bool &validUtf8)
{
    file.rewind(skip);
    counted = CountedText();
    counted.fileBytes = skip;
    counted.markBytes = skip;
    TextNormalizer utf8; // only checks it
    while (const qint64 read = file.read()) {
        counted.lineBreaks.count(file.piece(), read);
        utf8.keep(file.piece(), read);
        counted.bytes += read;
        counted.fileBytes += read;
        if (counted.size() > capacity || counted.lineBreaks.longestLine() > LongestLineCapacity)
            exceedsCapacity();
        if (!progress.advance(counted.fileBytes))
            return PassOutcome::Stopped;
    }
    validUtf8 = utf8.isValidUtf8();
    return PassOutcome::Done;
}

// Decodes the file past its first `skip` bytes and counts the text they make, in UTF-8; NotText
// as soon as they turn out to be no text in the encoding.
PassOutcome countDecoded(PieceReader &file, const TextEncoding &encoding, qint64 skip,
                         qint64 capacity, ReadProgress &progress, CountedText &counted)
{
    file.rewind(skip);
    counted = CountedText();
    counted.fileBytes = skip;
    counted.markBytes = skip;
    TextDecoder decoder(encoding, TextDecoder::Check::RoundTrip);
    QByteArray text;
    for (;;) {
        const qint64 read = file.read();
        text.resize(0); // keeps its memory
        if (!decoder.decode(file.piece(), read, read == 0, text))
            return PassOutcome::NotText;
        counted.lineBreaks.count(text.constData(), text.size());
        counted.bytes += text.size();
        counted.fileBytes += read;
        if (counted.size() > capacity || counted.lineBreaks.longestLine() > LongestLineCapacity)
            exceedsCapacity();
        if (!progress.advance(counted.fileBytes))
            return PassOutcome::Stopped;
        if (read == 0)
            return PassOutcome::Done;
    }
}

// Sizes the counted bytes' text in the code page and checks that it would come back as it was,
// without decoding it: decoding it twice, once to count and once to load, would cost more than
// loading. Its line breaks are the bytes' own, as no byte of a character in these code pages is
// a CR or an LF; its lines are measured in the file's bytes.
PassOutcome scanCodePage(PieceReader &file, const TextEncoding &codePage, qint64 capacity,
                         ReadProgress &progress, CountedText &counted)
{
    file.rewind();
    CodePageScan text(codePage);
    qint64 read = 0;
    while (const qint64 piece = file.read(counted.fileBytes - read)) {
        text.scan(file.piece(), piece);
        read += piece;
        if (!progress.advance(read))
            return PassOutcome::Stopped;
    }
    if (!text.isText())
        return PassOutcome::NotText;
    counted.bytes = text.bytes();
    if (counted.size() > capacity)
        exceedsCapacity();
    return PassOutcome::Done;
}

// Counts the file's text in a code page, or in UTF-16 or UTF-32 after its first `skip` bytes:
// a code page the scan reads (one, two or three bytes a character) is scanned, as its bytes were
// already counted; any other encoding is decoded.
PassOutcome countIn(PieceReader &file, const TextEncoding &encoding, qint64 skip, qint64 capacity,
                    ReadProgress &progress, CountedText &counted)
{
    if (encoding.kind() == TextEncoding::CodePage && CodePageScan::Reads(encoding)) {
        progress.startPass(ScannedEighths);
        return scanCodePage(file, encoding, capacity, progress, counted);
    }
    progress.startPass(DecodedEighths);
    return countDecoded(file, encoding, skip, capacity, progress, counted);
}

// The bytes the file's encoding is judged on: its first ones past `skip`, or, where those are
// all ASCII, the first ones from its first byte that is not.
QByteArray detectionSample(PieceReader &file, qint64 skip)
{
    const auto beyondAscii = [](const char *data, qint64 size) {
        return std::find_if(data, data + size, [](char c) { return c & 0x80; }) - data;
    };
    file.rewind(skip);
    qint64 at = skip;
    while (const qint64 read = file.read()) {
        const qint64 first = beyondAscii(file.piece(), read);
        if (first < read) {
            at += first;
            break;
        }
        at += read;
    }
    // From a few bytes before it, as a character may begin there.
    const QByteArray sample =
        file.bytesAt(at < skip + DetectionSampleSize ? skip : at - 3, DetectionSampleSize);
    file.rewind();
    return sample;
}

// The file's text in the encoding the user chose: after the encoding's own byte order mark if
// the file starts with it. The document keeps a mark when the file had one, or the user chose
// UTF-8 with one.
PassOutcome countChosen(PieceReader &file, const TextEncoding &chosen, qint64 capacity,
                        ReadProgress &progress, CountedText &counted, TextEncoding &encoding)
{
    const std::optional<TextEncoding> marked = MarkedEncoding(file.start(4));
    const bool ownMark = marked && marked->kind() == chosen.kind();
    const qint64 skip = ownMark ? marked->byteOrderMark().size() : 0;
    encoding = chosen.withByteOrderMark(
        ownMark || (chosen.kind() == TextEncoding::Utf8 && chosen.hasByteOrderMark()));
    bool validUtf8 = false;
    const auto countBytesFrom = [&](qint64 from) {
        progress.startPass(CountedEighths);
        return countBytes(file, from, capacity, progress, counted, validUtf8);
    };
    PassOutcome outcome = PassOutcome::Done;
    if (chosen.kind() == TextEncoding::Utf8 || chosen.kind() == TextEncoding::Bytes) {
        // UTF-8 stray bytes and all
        outcome = countBytesFrom(chosen.kind() == TextEncoding::Utf8 ? skip : 0);
    } else {
        // A scan needs the bytes counted first; a code page it does not read is decoded.
        if (chosen.kind() == TextEncoding::CodePage && CodePageScan::Reads(chosen))
            outcome = countBytesFrom(0);
        if (outcome == PassOutcome::Done)
            outcome = countIn(file, encoding, skip, capacity, progress, counted);
    }
    if (outcome != PassOutcome::NotText)
        return outcome;
    encoding = TextEncoding(TextEncoding::Bytes);
    return countBytesFrom(0);
}

// Settles how the editor takes the file, and counts its text so taken: in the encoding a byte
// order mark names; else in UTF-16 or UTF-32 where its zero bytes fall as theirs do; else in
// UTF-8 where it is valid UTF-8, or nearly so; else in the code page its sample most likely is.
// A file that is no text in its encoding, or whose bytes would not come back from it as they
// were, is taken as its bytes, one character each.
PassOutcome countText(PieceReader &file, const std::optional<TextEncoding> &marked, qint64 capacity,
                      ReadProgress &progress, CountedText &counted, TextEncoding &encoding)
{
    const qint64 markSize = marked ? marked->byteOrderMark().size() : 0;
    bool validUtf8 = false;
    const auto countAsBytes = [&] {
        encoding = TextEncoding(TextEncoding::Bytes);
        progress.startPass(CountedEighths);
        return countBytes(file, 0, capacity, progress, counted, validUtf8);
    };
    if (marked && marked->isConverted()) { // UTF-16 or UTF-32
        encoding = *marked;
        progress.startPass(DecodedEighths);
        const PassOutcome decoded =
            countDecoded(file, encoding, markSize, capacity, progress, counted);
        return decoded == PassOutcome::NotText ? countAsBytes() : decoded;
    }
    // UTF-16 of Latin letters is valid UTF-8 too, with a NUL in every other byte.
    if (const std::optional<TextEncoding> unicode =
            marked ? std::nullopt : UnmarkedUnicode(file.start(DetectionSampleSize))) {
        encoding = *unicode;
        const PassOutcome decoded = countIn(file, encoding, 0, capacity, progress, counted);
        if (decoded != PassOutcome::NotText)
            return decoded;
    }

    progress.startPass(CountedEighths);
    const PassOutcome bytes = countBytes(file, markSize, capacity, progress, counted, validUtf8);
    if (bytes != PassOutcome::Done)
        return bytes;
    const QByteArray sample = validUtf8 ? QByteArray() : detectionSample(file, markSize);
    if (validUtf8 || MostlyUtf8(sample)) {
        // Stray bytes stay as they are: the engine shows each as a byte of its own.
        encoding = marked.value_or(TextEncoding());
        return PassOutcome::Done;
    }
    if (marked) // a UTF-8 mark before what is no UTF-8: the mark's bytes are part of the text
        return countAsBytes();

    const CountedText asBytes = counted;
    for (const TextEncoding &codePage : LikelyCodePages(sample, SystemCodePage())) {
        encoding = codePage;
        const PassOutcome outcome = countIn(file, encoding, 0, capacity, progress, counted);
        if (outcome != PassOutcome::NotText)
            return outcome;
        counted = asBytes;
    }
    encoding = TextEncoding(TextEncoding::Bytes); // its bytes, as counted
    return PassOutcome::Done;
}

// Refused before anything is made when the text's buffer of `room` bytes, its index and the
// layout of its longest line would not fit into the memory left: the machine would otherwise
// run out of it once that line shows, and take every unsaved document down with it.
void checkMemory(qint64 room, const LineBreakCount &lineBreaks, bool large)
{
    if (OpenedDocumentMemory(room, lineBreaks.lineBreaks(), lineBreaks.longestLine(), large) >
        AvailableMemory())
        exceedsCapacity();
}

struct ReleaseLoader {
    void operator()(ILoader *loader) const { loader->Release(); }
};
// A loader whose document goes with it.
using LoaderPointer = std::unique_ptr<ILoader, ReleaseLoader>;

// A new document for a text of `room` bytes and `lines` line breaks: its buffer is made at its
// final size with the loader, and the index of its lines once too, before any text goes in.
LoaderPointer createLoader(qint64 room, qint64 lines, bool large)
{
    // Any editor can make a document; this one is only needed for that.
    const QsciScintillaBase engine;
    const long options = QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE |
                         (large ? QsciScintillaBase::SC_DOCUMENTOPTION_TEXT_LARGE : 0);
    LoaderPointer loader(reinterpret_cast<ILoader *>(engine.SendScintilla(
        QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(room), options)));
    if (!loader)
        exceedsCapacity();
    if (lines > 0)
        reserveLines(engine, *loader, lines + 1 + EditingLines);
    return loader;
}

enum class LoadOutcome { Loaded, Stopped, Changed };

// Decodes the pieces of a file's text where its encoding asks for that. Its characters were
// checked as it was counted or scanned. A code page that was scanned is decoded from the scan's
// table, which ICU would take twice as long for.
class PieceDecoder {
public:
    explicit PieceDecoder(const TextEncoding &encoding)
    {
        if (encoding.kind() == TextEncoding::CodePage && CodePageScan::Reads(encoding))
            m_codePage.emplace(encoding);
        else if (encoding.isConverted())
            m_icu.emplace(encoding, TextDecoder::Check::None);
    }

    bool decodes() const { return m_codePage || m_icu; }
    bool decode(const char *data, qsizetype size, bool last, QByteArray &out)
    {
        return m_codePage ? m_codePage->decode(data, size, last, out)
                          : m_icu->decode(data, size, last, out);
    }

private:
    std::optional<CodePageDecoder> m_codePage;
    std::optional<TextDecoder> m_icu;
};

// Loads the counted text into the loader's document, decoding it when the encoding asks for
// that and converting its lone line breaks if it has any. Changed when the file's bytes turn out
// other than those counted.
LoadOutcome loadText(PieceReader &file, const CountedText &counted, const TextEncoding &encoding,
                     qint64 capacity, ReadProgress &progress, ILoader &loader)
{
    // A text with no lone line break goes to the engine as it was read, or decoded.
    const bool convert = counted.size() != counted.bytes;
    PieceDecoder decoder(encoding);
    TextNormalizer normalizer(TextNormalizer::Utf8Check::Off);
    LineBreakCount loadedBreaks;
    qint64 fileBytes = counted.markBytes;
    file.rewindDigesting(fileBytes);
    qint64 total = 0; // once converted
    QByteArray decoded;
    QByteArray text;
    // No more than was counted: a file that grows meanwhile is read as it was.
    for (;;) {
        const qint64 read = file.read(counted.fileBytes - fileBytes);
        const char *data = file.piece();
        qint64 length = read;
        if (decoder.decodes()) {
            decoded.resize(0); // keeps its memory: fresh pages cost more than the copy
            if (!decoder.decode(data, read, read == 0, decoded))
                return LoadOutcome::Changed; // it was text when counted
            data = decoded.constData();
            length = decoded.size();
            loadedBreaks.count(data, length);
        } else if (read == 0) {
            break;
        } else if (!convert) {
            loadedBreaks.count(data, length);
        }
        if (convert) {
            text.resize(0);
            normalizer.convert(data, length, text);
            data = text.constData();
            length = text.size();
        }
        total += length;
        if (total > capacity)
            exceedsCapacity();
        if (length > 0 && loader.AddData(data, length) != QsciScintillaBase::SC_STATUS_OK)
            throw std::bad_alloc();
        fileBytes += read;
        if (!progress.advance(fileBytes))
            return LoadOutcome::Stopped;
        if (read == 0)
            break;
    }
    // Bytes other than those counted were changed meanwhile: they may hold a lone line break
    // that would reach the engine unconverted, or be half of one version and half of another.
    // Bytes converted as they were read show it in their size; text otherwise is counted as it
    // goes by.
    const bool sameText = convert && !decoder.decodes() ? total == counted.size()
                                                        : loadedBreaks == counted.lineBreaks;
    if (fileBytes != counted.fileBytes || !sameText)
        return LoadOutcome::Changed;
    return LoadOutcome::Loaded;
}

} // namespace

LoadedText::LoadedText(LoadedText &&other) noexcept
    : m_loader(std::exchange(other.m_loader, nullptr))
    , m_encoding(other.m_encoding)
    , m_work(other.m_work)
    , m_paintWork(other.m_paintWork)
    , m_longestLine(other.m_longestLine)
    , m_stamp(other.m_stamp)
{
}

LoadedText &LoadedText::operator=(LoadedText &&other) noexcept
{
    std::swap(m_loader, other.m_loader);
    m_encoding = other.m_encoding;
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

LoadedText ReadTextFile(const QString &name, qint64 capacity, const WorkProgress &progress,
                        const std::optional<TextEncoding> &chosen)
{
    // A file whose bytes change while it is read is read again from the start, a few times; the
    // memory of a reading goes before the next.
    for (int attempt = 1;; ++attempt) {
        if (std::optional<LoadedText> loaded =
                LoadedText::readFile(name, capacity, progress, chosen))
            return std::move(*loaded);
        if (attempt == ReadAttempts)
            cannotOpen(name); // it never held still
    }
}

std::optional<LoadedText> LoadedText::readFile(const QString &name, qint64 capacity,
                                               const WorkProgress &progress,
                                               const std::optional<TextEncoding> &chosen)
{
    PieceReader file(name);
    const std::optional<FileStamp> stamp = file.stamp();
    const qint64 size = file.reportedSize();
    const std::optional<TextEncoding> marked = MarkedEncoding(file.start(4));
    // Line breaks only ever grow a text, and so does decoding one in a code page; UTF-16 and
    // UTF-32 shrink in UTF-8. A file larger than the memory left is refused before it is read.
    if ((size > capacity || size > AvailableMemory()) && !(marked && marked->isConverted()))
        exceedsCapacity();
    CountedText counted;
    ReadProgress reading(progress, size, counted);
    LoadedText loaded;
    const PassOutcome counting =
        chosen ? countChosen(file, *chosen, capacity, reading, counted, loaded.m_encoding)
               : countText(file, marked, capacity, reading, counted, loaded.m_encoding);
    if (counting == PassOutcome::Stopped)
        return LoadedText();

    const qint64 room = std::min(counted.size() + EditingRoom, capacity);
    const bool large = room > LargeDocumentText;
    checkMemory(room, counted.lineBreaks, large);
    try {
        LoaderPointer loader = createLoader(room, counted.lineBreaks.lineBreaks(), large);
        reading.startPass(LoadedEighths);
        switch (loadText(file, counted, loaded.m_encoding, capacity, reading, *loader)) {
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
    if (loaded.m_stamp)
        loaded.m_stamp->digest = file.digest();
    return loaded;
}

void ShowLoadedText(TMemo &memo, LoadedText &&text)
{
    void *document = std::exchange(text.m_loader, nullptr)->ConvertToDocument();
    // The editor takes a reference of its own; the loader's goes.
    memo.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
    memo.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
    // Code page, line break mode and undo belong to the document, not the editor.
    memo.setUtf8(text.m_encoding.kind() != TextEncoding::Bytes);
    memo.SetFileEncoding(text.m_encoding);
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
