#include "files/text_file.h"

#include "files/scintilla_loader.h"
#include "files/text_normalizer.h"
#include "platform/platform_error.h"
#include "platform/save_file.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

constexpr qint64 ReadPieceSize = 4 << 20;

[[noreturn]] void cannotOpen(const QString &name)
{
    throw PlatformError(QStringLiteral("Cannot open file %1").arg(name));
}

[[noreturn]] void exceedsCapacity()
{
    throw PlatformError(QStringLiteral("Text exceeds memo capacity"));
}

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

LoadedText ReadTextFile(const QString &name, qint64 capacity)
{
    // Only a regular file: opening a named pipe would wait for a writer for ever.
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        cannotOpen(name);
    const qint64 size = file.size();
    if (size > capacity) // line breaks only ever grow the text
        exceedsCapacity();

    // Any editor can make a document; this one is only needed for that.
    const QsciScintillaBase engine;
    LoadedText loaded;
    loaded.m_loader = reinterpret_cast<ILoader *>(
        engine.SendScintilla(QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(size),
                             static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
    if (!loaded.m_loader)
        exceedsCapacity();

    TextNormalizer normalizer;
    QByteArray piece(static_cast<qsizetype>(std::min(size, ReadPieceSize)) + 1, Qt::Uninitialized);
    QByteArray text;
    qint64 total = 0;
    for (;;) {
        const qint64 read = file.read(piece.data(), piece.size());
        if (read < 0)
            cannotOpen(name);
        if (read == 0)
            break;
        text.resize(0); // keeps its memory: fresh pages cost more than the copy
        normalizer.convert(piece.constData(), read, text);
        total += text.size();
        if (total > capacity)
            exceedsCapacity();
        if (loaded.m_loader->AddData(text.constData(), text.size()) !=
            QsciScintillaBase::SC_STATUS_OK)
            exceedsCapacity();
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

void WriteTextFile(const QString &name, const QsciScintilla &memo)
{
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        throw PlatformError(QStringLiteral("Cannot create file %1").arg(name));

    // The editor's own buffer, made contiguous, with no copy.
    const auto length = memo.SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto *bytes = static_cast<const char *>(
        memo.SendScintillaPtrResult(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    if (!WriteBeforeCommit(file, bytes, length))
        throw PlatformError(QStringLiteral("Stream write error"));
    if (!file.commit()) {
        if (file.error() == QFileDevice::WriteError)
            throw PlatformError(QStringLiteral("Stream write error"));
        throw PlatformError(QStringLiteral("Cannot create file %1").arg(name));
    }
}
