#pragma once

#include "platform/text_encoding.h"

#include <QtGlobal>

#include <memory>

// The size in UTF-8 of a text in a code page, reckoned from its bytes, arriving in pieces,
// without decoding them: the engine then makes its buffer once, at its final size, and the text
// is decoded only as it goes in. How long each character of the code page is in UTF-8 is asked
// of ICU, once for each code page. Bytes that are no text in the code page count as nothing;
// decoding them later finds them.
class DecodedSize {
public:
    explicit DecodedSize(const TextEncoding &codePage);
    ~DecodedSize();
    DecodedSize(const DecodedSize &) = delete;
    DecodedSize &operator=(const DecodedSize &) = delete;

    void count(const char *data, qsizetype size);
    qint64 bytes() const { return m_bytes; }

    // What ICU says of each character of a code page.
    struct Lengths;

private:
    std::shared_ptr<const Lengths> m_lengths;
    int m_lead = -1; // the first byte of a character cut off at the end of the last piece
    qint64 m_bytes = 0;
};
