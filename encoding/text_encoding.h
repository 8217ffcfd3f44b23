#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>
#include <optional>

struct UConverter;

// How a document's file holds its text, kept with the document so that saving writes the text
// back the same way: UTF-8, UTF-16 or UTF-32, each with or without a byte order mark; a code
// page; or, for a file that is none of these, its bytes as they are, one character each (the
// characters of Latin-1).
class TextEncoding {
public:
    enum Kind { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, CodePage, Bytes };

    // UTF-8 without a mark, as new documents are.
    TextEncoding() = default;
    explicit TextEncoding(Kind kind, bool byteOrderMark = false);
    static TextEncoding OfCodePage(int codePage);

    Kind kind() const { return m_kind; }
    int codePage() const { return m_codePage; }
    bool hasByteOrderMark() const { return m_byteOrderMark; }
    // The same encoding with or without a mark; a code page, or bytes, has none.
    TextEncoding withByteOrderMark(bool mark) const;
    // The mark the file starts with, or nothing.
    QByteArray byteOrderMark() const;

    // Its name as users know it: "UTF-16 LE", "Windows-1251", "Latin-1", ...
    QString name() const;
    // Its entry in an encoding list: "UTF-8 with byte order mark", "Cyrillic (KOI8-R)", ...
    QString label() const;
    // Whether the editor holds the text converted into UTF-8, rather than the file's bytes.
    bool isConverted() const;
    // ICU's name for its converter, for an encoding the editor holds converted.
    const char *converterName() const;

    // The first character of `text` that it cannot hold, with both halves of a surrogate pair;
    // empty when it holds them all. A character held is one that encoding and decoding again
    // gives back as it was.
    QString firstCharacterNotHeld(const QString &text) const;

    bool operator==(const TextEncoding &other) const
    {
        return m_kind == other.m_kind && m_codePage == other.m_codePage &&
               m_byteOrderMark == other.m_byteOrderMark;
    }

private:
    Kind m_kind = Utf8;
    int m_codePage = 0;
    bool m_byteOrderMark = false;
};

// The encoding that a byte order mark at the start of a file announces (UTF-32's before
// UTF-16's, which begins it); nothing when the file starts with none.
std::optional<TextEncoding> MarkedEncoding(QByteArrayView start);

struct CloseConverter {
    void operator()(UConverter *converter) const;
};
using ConverterPointer = std::unique_ptr<UConverter, CloseConverter>;

// An ICU converter that stops at the first byte sequence or character it cannot convert, where
// ICU would otherwise put a substitute in its place; null when ICU has no such converter.
ConverterPointer OpenConverter(const char *name);
