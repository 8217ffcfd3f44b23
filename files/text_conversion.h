#pragma once

#include "platform/text_encoding.h"

#include <QByteArray>

#include <array>

// Converts text arriving in pieces from one encoding into another with ICU's converters. A
// character cut off at the end of a piece waits for the next.
class TextConversion {
public:
    // ICU's names of the two encodings.
    TextConversion(const char *from, const char *to);

    // Appends the piece, converted, to `out`; `last` says that no piece follows. False at a byte
    // sequence that is no text in the first encoding or a character the second cannot hold; the
    // conversion is then over.
    bool convert(const char *data, qsizetype size, bool last, QByteArray &out);

private:
    ConverterPointer m_from;
    ConverterPointer m_to;
    // ICU converts through UTF-16, a buffer at a time, keeping what is left of it between pieces.
    std::array<char16_t, 16 << 10> m_pivot{};
    char16_t *m_pivotSource = m_pivot.data();
    char16_t *m_pivotTarget = m_pivot.data();
    bool m_started = false;
    bool m_failed = false;
};

// Decodes a document file's text, arriving in pieces, into the editor's UTF-8, and checks as it
// goes that encoding the text again gives exactly the file's bytes: a byte that two readings
// could give, or one the encoding leaves undefined, makes the file no text in that encoding.
class TextDecoder {
public:
    explicit TextDecoder(const TextEncoding &encoding);

    // Appends the piece's text to `out`. False, and the decoding over, once the bytes so far are
    // no text in the encoding or would not come back as they were.
    bool decode(const char *data, qsizetype size, bool last, QByteArray &out);

private:
    TextConversion m_decoding;
    TextConversion m_encodingAgain;
    QByteArray m_encoded;
    // Bytes already decoded whose encoding again has not come out yet: a character cut off at
    // the end of the last piece.
    QByteArray m_unmatched;
};

// Encodes the editor's UTF-8, arriving in pieces, into a document file's encoding.
class TextEncoder : public TextConversion {
public:
    explicit TextEncoder(const TextEncoding &encoding);
};
