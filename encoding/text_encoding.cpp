/*
 * Holds an encoding as a small value (a kind, a code page number and a mark flag) and answers
 * questions about it mostly by switching on the kind. The Marks table serves both ways:
 * MarkedEncoding matches a file's start against it, and byteOrderMark takes from it the bytes to
 * write. For conversion, converterName leads to OpenConverter, whose converters fail at what they
 * cannot convert. firstCharacterNotHeld relies on that failure, and on a round trip, to test text
 * against a code page.
 */
#include "encoding/text_encoding.h"

#include "encoding/code_page.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <vector>

namespace {

struct Marked {
    TextEncoding::Kind kind;
    QByteArrayView mark;
};

// UTF-32 LE first: its mark begins with UTF-16 LE's.
const Marked Marks[] = {
    {TextEncoding::Utf32LE, QByteArrayView("\xff\xfe\x00\x00", 4)},
    {TextEncoding::Utf32BE, QByteArrayView("\x00\x00\xfe\xff", 4)},
    {TextEncoding::Utf8, QByteArrayView("\xef\xbb\xbf")},
    {TextEncoding::Utf16LE, QByteArrayView("\xff\xfe")},
    {TextEncoding::Utf16BE, QByteArrayView("\xfe\xff")},
};

// Whether the converter gives back exactly `text` after encoding it and decoding it again.
bool holds(UConverter &converter, const char16_t *text, qsizetype length)
{
    // ICU counts in int32_t, so four times the length, plus 4, must fit in one too.
    const auto units = static_cast<int32_t>(length);
    // A code page takes at most 2 bytes a UTF-16 unit, and gives a unit a byte at most.
    std::vector<char> encoded(static_cast<size_t>(length) * 4 + 4);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_resetFromUnicode(&converter);
    const int32_t bytes = ucnv_fromUChars(
        &converter, encoded.data(), static_cast<int32_t>(encoded.size()), text, units, &status);
    // A character the code page lacks ends here as a failure, because OpenConverter sets the
    // callbacks to stop rather than substitute.
    if (U_FAILURE(status))
        return false;
    std::vector<char16_t> decoded(static_cast<size_t>(bytes) + 1);
    ucnv_resetToUnicode(&converter);
    const int32_t back =
        ucnv_toUChars(&converter, decoded.data(), static_cast<int32_t>(decoded.size()),
                      encoded.data(), bytes, &status);
    // Encoding may succeed and still decode to another character, so the units themselves are
    // compared. Testing the length first keeps std::equal within what was decoded.
    return U_SUCCESS(status) && back == units && std::equal(text, text + length, decoded.data());
}

} // namespace

TextEncoding::TextEncoding(Kind kind, bool byteOrderMark)
    : m_kind(kind)
    , m_byteOrderMark(byteOrderMark)
{
}

TextEncoding TextEncoding::OfCodePage(int codePage)
{
    TextEncoding encoding(CodePage);
    encoding.m_codePage = codePage;
    return encoding;
}

TextEncoding TextEncoding::withByteOrderMark(bool mark) const
{
    TextEncoding encoding = *this;
    // A mark asked for on a code page or bytes is dropped without an error.
    encoding.m_byteOrderMark = mark && m_kind != CodePage && m_kind != Bytes;
    return encoding;
}

QByteArray TextEncoding::byteOrderMark() const
{
    if (m_byteOrderMark) {
        for (const Marked &marked : Marks) {
            if (marked.kind == m_kind)
                return marked.mark.toByteArray();
        }
    }
    // A code page or bytes constructed with the flag set also ends here, as Marks has no entry for
    // either.
    return QByteArray();
}

QString TextEncoding::name() const
{
    switch (m_kind) {
    case Utf8:
        return QStringLiteral("UTF-8");
    case Utf16LE:
        return QStringLiteral("UTF-16 LE");
    case Utf16BE:
        return QStringLiteral("UTF-16 BE");
    case Utf32LE:
        return QStringLiteral("UTF-32 LE");
    case Utf32BE:
        return QStringLiteral("UTF-32 BE");
    case CodePage:
        return CodePageName(m_codePage);
    case Bytes:
        break;
    }
    return QStringLiteral("Latin-1");
}

QString TextEncoding::label() const
{
    switch (m_kind) {
    case Utf8:
        return m_byteOrderMark ? QStringLiteral("UTF-8 with byte order mark")
                               : QStringLiteral("UTF-8");
    case CodePage:
        return CodePageLabel(m_codePage);
    case Bytes:
        return QStringLiteral("One character a byte (Latin-1)");
    // UTF-16 and UTF-32 get the same label with or without a mark, so two encodings that compare
    // unequal can share one.
    default:
        return name();
    }
}

bool TextEncoding::isConverted() const
{
    // These are the two kinds converterName gives null for; keep the two methods in step.
    return m_kind != Utf8 && m_kind != Bytes;
}

const char *TextEncoding::converterName() const
{
    switch (m_kind) {
    case Utf16LE:
        return "UTF-16LE";
    case Utf16BE:
        return "UTF-16BE";
    case Utf32LE:
        return "UTF-32LE";
    case Utf32BE:
        return "UTF-32BE";
    case CodePage:
        return CodePageConverterName(m_codePage);
    case Utf8:
    case Bytes:
        break;
    }
    // OpenConverter turns this null into a null converter, and a TextDecoder made for such an
    // encoding then fails at its first piece.
    return nullptr;
}

QString TextEncoding::firstCharacterNotHeld(const QString &text) const
{
    // The bounds test lets a high surrogate that ends the text be returned as one unit.
    const auto characterAt = [&text](qsizetype i) {
        return text.mid(i, text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1);
    };
    if (m_kind == Bytes) {
        // The engine writes each character as its byte: Latin-1.
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Latin-1 is the first 256 code points: U+00E9 passes, while U+20AC is returned as not
            // held.
            if (text[i].unicode() > 0xFF)
                return characterAt(i);
        }
        return QString();
    }
    if (m_kind != CodePage)
        return QString(); // Unicode holds every character
    const ConverterPointer converter = OpenConverter(converterName());
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    // One round trip of the whole text settles the case where all is held; only a failure pays for
    // the slower search.
    if (converter && holds(*converter, units, text.size()))
        return QString();
    // Some character is not held: find the first, one at a time.
    for (qsizetype i = 0; i < text.size();) {
        const QString character = characterAt(i);
        // Without a converter nothing counts as held, so the first character is the answer.
        if (!converter || !holds(*converter, units + i, character.size()))
            return character;
        i += character.size();
    }
    return QString();
}

std::optional<TextEncoding> MarkedEncoding(QByteArrayView start)
{
    // The first match wins. Give it at least four bytes of a longer file: FF FE alone is answered
    // as UTF-16 LE, even if 00 00 would follow.
    for (const Marked &marked : Marks) {
        if (start.startsWith(marked.mark))
            return TextEncoding(marked.kind, true);
    }
    return std::nullopt;
}

void CloseConverter::operator()(UConverter *converter) const
{
    ucnv_close(converter);
}

ConverterPointer OpenConverter(const char *name)
{
    // ICU takes a null name as a request for its default converter, which would be an unrelated
    // encoding here.
    if (!name)
        return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    ConverterPointer converter(ucnv_open(name, &status));
    if (U_FAILURE(status))
        return nullptr;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &status);
    ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                          &status);
    // ICU calls do nothing once the status is a failure, so this one test covers both callbacks.
    return U_SUCCESS(status) ? std::move(converter) : nullptr;
}
