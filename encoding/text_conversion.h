#pragma once

#include "encoding/text_encoding.h"

#include <QByteArray>

#include <array>
#include <vector>

// Decodes a document file's text, arriving in pieces, into the editor's UTF-8 with ICU's
// converters. A character cut off at the end of a piece waits for the next.
class TextDecoder {
public:
    // With RoundTrip it checks as it goes that encoding the text again gives exactly the file's
    // bytes: a byte the encoding leaves undefined, or one that two bytes decode alike, makes the
    // file no text in that encoding.
    enum class Check { RoundTrip, None };
    TextDecoder(const TextEncoding &encoding, Check check);

    // Appends the piece's text to `out`; `last` says that no piece follows. False, and the
    // decoding over, once the bytes so far are no text in the encoding or would not come back as
    // they were.
    bool decode(const char *data, qsizetype size, bool last, QByteArray &out);

private:
    bool comesBack(const char16_t *units, qsizetype count, const char *data, qsizetype size,
                   bool last);

    ConverterPointer m_decoder;
    ConverterPointer m_encoder; // encodes again, with RoundTrip
    // The piece decoded into UTF-16, from which ICU makes UTF-8 at its quickest; the first of a
    // surrogate pair cut off at its end waits at its start for the next.
    std::vector<char16_t> m_units;
    qsizetype m_waiting = 0;
    QByteArray m_encoded;
    // Bytes already decoded whose encoding again has not come out yet: a character cut off at
    // the end of the last piece.
    QByteArray m_unmatched;
    bool m_failed = false;
};

// Encodes the editor's UTF-8 (or its Latin-1, of a document held as its bytes), arriving in
// pieces, into a document file's encoding.
class TextEncoder {
public:
    explicit TextEncoder(const TextEncoding &encoding);
    // From one of ICU's converters' encodings into another's.
    TextEncoder(const char *from, const char *to);

    // Appends the piece, encoded, to `out`; `last` says that no piece follows. False at a
    // character the encoding cannot hold; the encoding is then over.
    bool encode(const char *data, qsizetype size, bool last, QByteArray &out);

private:
    ConverterPointer m_utf8; // the text's own: UTF-8, or Latin-1
    ConverterPointer m_encoder;
    // ICU converts through UTF-16, a buffer at a time, keeping what is left of it between pieces.
    std::array<char16_t, 16 << 10> m_pivot{};
    char16_t *m_pivotSource = m_pivot.data();
    char16_t *m_pivotTarget = m_pivot.data();
    bool m_started = false;
    bool m_failed = false;
};
