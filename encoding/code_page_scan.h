#pragma once

#include "encoding/text_encoding.h"

#include <QByteArray>
#include <QtGlobal>

#include <array>
#include <memory>

// What ICU says of each character of a code page of one, two or three bytes a character,
// asked once for each code page: how long it is in UTF-8, its UTF-8, and whether it comes back
// as the bytes it was when encoded again. In such a code page each character decodes on its
// own, so a text comes back exactly when each of its characters does.
struct CodePageCharacters;

// Reads a text in a code page, arriving in pieces, without decoding it: it reckons the text's
// size in UTF-8, so that the engine makes its buffer once, at its final size, and checks that
// each character would come back from decoding as the bytes it was, so that the text is decoded
// only once, as it goes into the engine.
class CodePageScan {
public:
    explicit CodePageScan(const TextEncoding &codePage);
    ~CodePageScan();
    CodePageScan(const CodePageScan &) = delete;
    CodePageScan &operator=(const CodePageScan &) = delete;

    // Whether the code page's characters are all of one, two or three bytes, the first telling
    // how many, as the scan and CodePageDecoder read them (all but GB18030, whose four-byte
    // characters begin as its two-byte ones do).
    static bool Reads(const TextEncoding &codePage);

    void scan(const char *data, qsizetype size);

    // The text's size in UTF-8.
    qint64 bytes() const { return m_bytes; }
    // Whether the bytes so far are text in the code page that comes back as it was: none is
    // undefined, none would encode otherwise, and no character is cut off at the end.
    bool isText() const { return m_text && m_waiting == 0; }

private:
    std::shared_ptr<const CodePageCharacters> m_characters;
    // The first bytes of a character cut off at the end of the last piece.
    std::array<unsigned char, 3> m_cut{};
    int m_waiting = 0;
    qint64 m_bytes = 0;
    bool m_text = true;
};

// Decodes a code page's text that CodePageScan read, arriving in pieces, into UTF-8 from the
// same table: the UTF-8 ICU gives, without its conversion through UTF-16.
class CodePageDecoder {
public:
    explicit CodePageDecoder(const TextEncoding &codePage);
    ~CodePageDecoder();
    CodePageDecoder(const CodePageDecoder &) = delete;
    CodePageDecoder &operator=(const CodePageDecoder &) = delete;

    // Appends the piece's text to `out`; `last` says that no piece follows. False at bytes that
    // are no text in the code page, after which nothing more is decoded.
    bool decode(const char *data, qsizetype size, bool last, QByteArray &out);

private:
    std::shared_ptr<const CodePageCharacters> m_characters;
    std::array<unsigned char, 3> m_cut{};
    int m_waiting = 0;
    bool m_failed = false;
};
