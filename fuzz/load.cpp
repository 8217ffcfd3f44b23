// Loads arbitrary bytes as a document file and saves them again, as a user of one of the code
// pages (chosen by the input's size). Whatever encoding the reading settles on, checked against
// Qt's own converters: a file taken as text in a converted encoding decodes in it and comes back
// from it exactly, behind that encoding's mark if the document keeps one; the editor holds the
// text (or, for UTF-8 and for a file taken one character a byte, the bytes) with every lone CR
// and lone LF made CR LF, and nothing else changed; the saved file is that text in the file's
// own encoding, behind the same mark. A valid UTF-8 file is always UTF-8.

#include "documents/memo.h"
#include "documents/plain_editor.h"
#include "encoding/text_encoding.h"
#include "files/read_text_file.h"
#include "files/write_text_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/application.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <cstdlib>
#include <iterator>

namespace {

// A locale for each code page.
const char *const Locales[] = {"C",     "pl_PL", "ru_RU", "el_GR", "tr_TR", "he_IL", "ar_EG",
                               "lt_LT", "vi_VN", "th_TH", "ja_JP", "zh_CN", "ko_KR", "zh_TW"};

// The conversion of line breaks, written the plainest way, to compare against: on bytes, or on
// the characters of a decoded text.
template <typename Text> Text withCrLf(const Text &text)
{
    Text converted;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            converted += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (text[i] == '\n') {
            converted += "\r\n";
        } else {
            converted += text[i];
        }
    }
    return converted;
}

struct Marked {
    const char *mark;
    qsizetype size;
    const char *encoding;
};

// UTF-32 LE's mark begins with UTF-16 LE's.
const Marked Marks[] = {{"\xff\xfe\x00\x00", 4, "UTF-32LE"},
                        {"\x00\x00\xfe\xff", 4, "UTF-32BE"},
                        {"\xef\xbb\xbf", 3, "UTF-8"},
                        {"\xff\xfe", 2, "UTF-16LE"},
                        {"\xfe\xff", 2, "UTF-16BE"}};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

TMemo *memo = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static TApplication application(*argc, *argv);
    memo = new TMemo;
    ConfigurePlainEditor(*memo);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString source = ScratchFile("load-source");
    static const QString saved = ScratchFile("load-saved");
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return 0;
    }
    qputenv("LC_ALL", Locales[size % std::size(Locales)]);

    ShowLoadedText(*memo, ReadTextFile(source));
    const TextEncoding &taken = memo->FileEncoding();
    const auto length = int(memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    const QByteArray held = memo->bytes(0, length).left(length);
    check(memo->isUtf8() == (taken.kind() != TextEncoding::Bytes));
    const QByteArray mark = taken.byteOrderMark();
    check(bytes.startsWith(mark));
    const QByteArray body = bytes.mid(mark.size());
    if (QByteArrayView(bytes).isValidUtf8() && !MarkedEncoding(bytes))
        check(taken.kind() == TextEncoding::Utf8 || taken.kind() == TextEncoding::Utf16LE ||
              taken.kind() == TextEncoding::Utf16BE || taken.kind() == TextEncoding::Utf32LE ||
              taken.kind() == TextEncoding::Utf32BE);

    QByteArray expectedSave;
    if (taken.isConverted()) {
        // A second mark after the first is a character (ZERO WIDTH NO-BREAK SPACE) like any
        // other.
        QStringDecoder decoder(taken.converterName(), QStringDecoder::Flag::Stateless |
                                                          QStringDecoder::Flag::ConvertInitialBom);
        const QString decoded = decoder.decode(body);
        check(!decoder.hasError() && decoded.isValidUtf16());
        check(QStringEncoder(taken.converterName()).encode(decoded) == body);
        const QString shown = withCrLf(decoded);
        check(held == shown.toUtf8());
        expectedSave = mark + QStringEncoder(taken.converterName()).encode(shown);
    } else {
        // UTF-8, stray bytes and all, or its bytes one character each.
        check(held == withCrLf(body));
        expectedSave = mark + held;
    }

    WriteTextFile(saved, *memo);
    check(readFile(saved) == expectedSave);
    return 0;
}
