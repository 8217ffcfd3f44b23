/*
 * Turns the corpus manifest into a list of files, works out the text each file should hold, and
 * checks what the editor makes of it. ReadCorpusManifest maps each codec name to an encoding;
 * LoadCorpusText decodes the file with ICU in that encoding; ReadCorpusFile opens the same path
 * through the program's own reading and compares the memo's text with ICU's. DecodedExactly
 * supplies the expected text and also judges whether the desktop's code page would have read it.
 */
#include "tests/encoding_corpus/corpus_check.h"

#include "documents/memo.h"
#include "encoding/code_page.h"
#include "files/read_text_file.h"
#include "tests/support/user_locale.h"

#include <QDir>
#include <QFile>

#include <unicode/ucnv.h>

#include <exception>

namespace {

// The Python codecs make_corpus.py writes with, and the encodings they are.
struct CodecEncoding {
    const char *codec;
    TextEncoding::Kind kind;
    // Used only with the CodePage kind; the UTF-16 rows hold 0, which encodingOfCodec passes over.
    int codePage;
};
// A codec used in the manifest needs a row here, spelled exactly as there: a name that is not
// found makes ReadCorpusManifest give up the whole list.
constexpr CodecEncoding CodecEncodings[] = {
    {"cp874", TextEncoding::CodePage, 874},       {"cp1250", TextEncoding::CodePage, 1250},
    {"cp1251", TextEncoding::CodePage, 1251},     {"cp1252", TextEncoding::CodePage, 1252},
    {"cp1253", TextEncoding::CodePage, 1253},     {"cp1254", TextEncoding::CodePage, 1254},
    {"cp1255", TextEncoding::CodePage, 1255},     {"cp1256", TextEncoding::CodePage, 1256},
    {"cp1257", TextEncoding::CodePage, 1257},     {"cp1258", TextEncoding::CodePage, 1258},
    {"latin_1", TextEncoding::CodePage, 28591},   {"iso8859_2", TextEncoding::CodePage, 28592},
    {"iso8859_5", TextEncoding::CodePage, 28595}, {"iso8859_6", TextEncoding::CodePage, 28596},
    {"iso8859_7", TextEncoding::CodePage, 28597}, {"iso8859_8", TextEncoding::CodePage, 28598},
    {"iso8859_9", TextEncoding::CodePage, 28599}, {"koi8_r", TextEncoding::CodePage, 20866},
    {"cp932", TextEncoding::CodePage, 932},       {"euc_jp", TextEncoding::CodePage, 51932},
    {"gbk", TextEncoding::CodePage, 936},         {"gb18030", TextEncoding::CodePage, 54936},
    {"cp950", TextEncoding::CodePage, 950},       {"cp949", TextEncoding::CodePage, 949},
    {"utf_16_le", TextEncoding::Utf16LE, 0},      {"utf_16_be", TextEncoding::Utf16BE, 0},
};

std::optional<TextEncoding> encodingOfCodec(const QString &codec)
{
    for (const CodecEncoding &known : CodecEncodings) {
        if (codec == QLatin1String(known.codec))
            return known.kind == TextEncoding::CodePage ? TextEncoding::OfCodePage(known.codePage)
                                                        : TextEncoding(known.kind);
    }
    return std::nullopt;
}

} // namespace

QList<CorpusFile> ReadCorpusManifest(const QString &folder, QString *error)
{
    const QDir dir(folder);
    QFile manifest(dir.filePath(QStringLiteral("manifest.tsv")));
    if (!manifest.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(manifest.fileName());
        return {};
    }
    QList<CorpusFile> files;
    const QList<QByteArray> lines = manifest.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // The split leaves an empty piece after a final newline, which must not count as a faulty
        // line.
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // The count is checked before fields[3] is touched, so a line with too few fields ends in
        // the same error as an unknown codec.
        const auto encoding =
            fields.size() == 5 ? encodingOfCodec(QString::fromUtf8(fields[3])) : std::nullopt;
        // One bad line discards the files already gathered, so a caller never works with part of
        // the corpus.
        if (!encoding) {
            *error =
                QStringLiteral("manifest line not understood: %1").arg(QString::fromUtf8(line));
            return {};
        }
        CorpusFile file;
        file.name = QString::fromUtf8(fields[0]);
        file.path = dir.filePath(file.name);
        file.language = QString::fromUtf8(fields[1]);
        file.locale = fields[2];
        file.codec = QString::fromUtf8(fields[3]);
        file.encoding = *encoding;
        // Text that is not a number gives 0 here, without an error.
        file.size = fields[4].toLongLong();
        files.append(file);
    }
    return files;
}

QString CorpusSizeLabel(qint64 size)
{
    // The shifts round down, so 1536 bytes are labelled "1 KB".
    if (size >= 1 << 20)
        return QStringLiteral("%1 MB").arg(size >> 20);
    if (size >= 1 << 10)
        return QStringLiteral("%1 KB").arg(size >> 10);
    return QStringLiteral("%1 B").arg(size);
}

std::optional<QString> DecodedExactly(QByteArrayView bytes, const char *converterName)
{
    const ConverterPointer converter = OpenConverter(converterName);
    if (!converter)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // Every byte makes at most one UTF-16 unit in the encodings compared here, and two in any.
    QString text(bytes.size() * 2 + 1, Qt::Uninitialized);
    // The buffer's extra place leaves room for ICU's terminator. The call returns the units
    // written, which is what the text is then cut to.
    const int32_t units = ucnv_toUChars(converter.get(), reinterpret_cast<char16_t *>(text.data()),
                                        static_cast<int32_t>(text.size()), bytes.data(),
                                        static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    text.truncate(units);
    // Four bytes for each UTF-16 unit is enough for the longest characters of these encodings,
    // such as the four-byte ones of GB18030.
    QByteArray back(text.size() * 4 + 1, Qt::Uninitialized);
    ucnv_resetFromUnicode(converter.get());
    const int32_t length =
        ucnv_fromUChars(converter.get(), back.data(), static_cast<int32_t>(back.size()),
                        reinterpret_cast<const char16_t *>(text.utf16()),
                        static_cast<int32_t>(text.size()), &status);
    // Success from ICU alone does not prove an exact reading, since a converter may put a
    // substitute character for bytes it cannot map; comparing the bytes catches that. The status
    // is tested first because the length means nothing after a failure.
    if (U_FAILURE(status) || QByteArrayView(back.constData(), length) != bytes)
        return std::nullopt;
    return text;
}

CorpusText LoadCorpusText(const CorpusFile &file)
{
    CorpusText text;
    QFile in(file.path);
    // A file that cannot be opened has empty bytes and no text, so ReadCorpusFile cannot count it
    // as right.
    if (!in.open(QIODevice::ReadOnly))
        return text;
    text.bytes = in.readAll();
    text.text = DecodedExactly(text.bytes, file.encoding.converterName());
    return text;
}

CorpusReading ReadCorpusFile(TMemo &memo, const CorpusFile &file, const CorpusText &text,
                             const QByteArray &desktop)
{
    CorpusReading reading;
    // Set up before the file is read and kept until the function returns, so that the reading
    // takes place under this desktop's locale.
    const UserLocale user(desktop.constData());
    try {
        ShowLoadedText(memo, ReadTextFile(file.path));
        reading.detected = memo.FileEncoding().name();
        // Without an expected text there is nothing to compare with, and the result stays false
        // whatever the editor shows.
        reading.right = text.text && memo.text() == *text.text;
    } catch (const std::exception &error) {
        // A failed opening is a result too: the message takes the place of the encoding's name,
        // and `right` keeps its false.
        reading.detected = QString::fromUtf8(error.what());
    }
    // Worked out apart from the editor's reading, so it is filled in even when opening the file
    // threw.
    const TextEncoding own = TextEncoding::OfCodePage(CodePageOfLocale(desktop));
    reading.ownCodePageRight =
        text.text && DecodedExactly(text.bytes, own.converterName()) == text.text;
    return reading;
}
