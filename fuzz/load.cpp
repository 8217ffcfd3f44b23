// Loads arbitrary bytes as a document file and saves them again, as a user of one of the code
// pages (chosen by the input's size). Properties, checked against Qt's own converters: the
// document is shown one character a byte exactly when the file is no text in its encoding (the
// one its byte order mark names, else UTF-8 when valid, else the code page) or would not come
// back from it as it was; the editor holds the text with every lone CR and lone LF made CR LF,
// and nothing else changed; the saved file is that text in the file's own encoding, behind the
// same mark.

#include "documents/memo.h"
#include "documents/plain_editor.h"
#include "encoding/code_page.h"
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

    // What the file is, by Qt's converters.
    QByteArray mark;
    const char *encoding = "UTF-8";
    for (const Marked &marked : Marks) {
        if (bytes.startsWith(QByteArrayView(marked.mark, marked.size))) {
            mark = QByteArray(marked.mark, marked.size);
            encoding = marked.encoding;
            break;
        }
    }
    const QByteArray body = bytes.mid(mark.size());
    if (mark.isEmpty() && !QByteArrayView(bytes).isValidUtf8())
        encoding = CodePageConverterName(SystemCodePage());
    // A second mark after the first is a character (ZERO WIDTH NO-BREAK SPACE) like any other.
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = decoder.decode(body);
    const bool text = !decoder.hasError() && decoded.isValidUtf16() &&
                      QStringEncoder(encoding).encode(decoded) == body;
    const QString shown = withCrLf(decoded);

    ShowLoadedText(*memo, ReadTextFile(source));
    const auto length = int(memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    check(memo->isUtf8() == text);
    check(memo->bytes(0, length).left(length) == (text ? shown.toUtf8() : withCrLf(bytes)));

    WriteTextFile(saved, *memo);
    check(readFile(saved) ==
          (text ? mark + QStringEncoder(encoding).encode(shown) : withCrLf(bytes)));
    return 0;
}
