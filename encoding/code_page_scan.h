#pragma once

#include "encoding/text_encoding.h"

#include <QtGlobal>

#include <memory>

// Reads a text in a code page, arriving in pieces, without decoding it: it reckons the text's
// size in UTF-8, so that the engine makes its buffer once, at its final size, and checks that
// each character would come back from decoding as the bytes it was, so that the text is decoded
// only once, as it goes into the engine. ICU is asked once for each code page, by decoding each
// of its characters and encoding it again, how long the character is in UTF-8 and whether it
// comes back. In a code page of one or two bytes a character (the system's code pages) each
// character decodes on its own, so a text comes back exactly when each of its characters does.
class CodePageScan {
public:
    explicit CodePageScan(const TextEncoding &codePage);
    ~CodePageScan();
    CodePageScan(const CodePageScan &) = delete;
    CodePageScan &operator=(const CodePageScan &) = delete;

    // Whether the code page's characters are all of one or two bytes, as the scan reads them.
    static bool Reads(const TextEncoding &codePage);

    void scan(const char *data, qsizetype size);

    // The text's size in UTF-8.
    qint64 bytes() const { return m_bytes; }
    // Whether the bytes so far are text in the code page that comes back as it was: none is
    // undefined, none would encode otherwise, and no character is cut off at the end.
    bool isText() const { return m_text && m_lead < 0; }

    // What ICU says of each character of a code page.
    struct Characters;

private:
    std::shared_ptr<const Characters> m_characters;
    int m_lead = -1; // the first byte of a character cut off at the end of the last piece
    qint64 m_bytes = 0;
    bool m_text = true;
};
