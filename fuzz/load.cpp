// Loads arbitrary bytes as a document file and saves them again. Properties: the editor holds
// the file's bytes with every lone CR and lone LF made CR LF and nothing else changed; the saved
// file is exactly those bytes; the document is shown as UTF-8 exactly when the file is valid
// UTF-8 (checked against Qt's own validator).

#include "documents/memo.h"
#include "documents/plain_editor.h"
#include "files/text_file.h"
#include "fuzz/fuzz_support.h"
#include "platform/application.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>

#include <cstdlib>

namespace {

// The conversion, written the plainest way, to compare against.
QByteArray expectedText(const QByteArray &bytes)
{
    QByteArray text;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r') {
            text += "\r\n";
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else if (bytes[i] == '\n') {
            text += "\r\n";
        } else {
            text += bytes[i];
        }
    }
    return text;
}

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

    ShowLoadedText(*memo, ReadTextFile(source));
    const QByteArray expected = expectedText(bytes);
    const auto length = int(memo->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    check(memo->bytes(0, length).left(length) == expected);
    check(memo->isUtf8() == QByteArrayView(bytes).isValidUtf8());

    WriteTextFile(saved, *memo);
    check(readFile(saved) == expected);
    return 0;
}
