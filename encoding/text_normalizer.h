#pragma once

#include <QByteArray>

// Turns a document file's bytes, arriving in pieces, into the editor's text in one pass: every
// lone CR and every lone LF becomes CR LF, every other byte stays as it is. On the way it
// checks whether the whole file is valid UTF-8, unless told not to.
class TextNormalizer {
public:
    // Off for a text whose UTF-8 is already known: only its line breaks are converted.
    enum class Utf8Check { On, Off };
    explicit TextNormalizer(Utf8Check check = Utf8Check::On)
        : m_checkUtf8(check == Utf8Check::On)
    {
    }

    // Appends the converted piece to `out`.
    void convert(const char *data, qsizetype size, QByteArray &out);
    // For a text with no lone line break, which converting would leave as it is: only checks
    // the piece's UTF-8.
    void keep(const char *data, qsizetype size);

    // Whether all the bytes so far form valid UTF-8 (a sequence cut off at the end does not).
    bool isValidUtf8() const { return m_validUtf8 && m_continuationBytes == 0; }

private:
    void checkUtf8(const unsigned char *data, qsizetype size);

    bool m_afterCr = false;
    bool m_checkUtf8;
    bool m_validUtf8 = true;
    int m_continuationBytes = 0;     // still owed by the current UTF-8 sequence
    unsigned char m_nextLow = 0x80;  // the range the next continuation byte must be in,
    unsigned char m_nextHigh = 0xBF; // narrower after some lead bytes
};

// Counts the line breaks of a text arriving in pieces without converting it, and so how many
// bytes TextNormalizer adds to it: one for each lone CR and each lone LF. Measures its lines
// too (in bytes, without their line breaks), since the engine lays a line out whole.
class LineBreakCount {
public:
    // The lines a first paint may show, in the tallest window.
    static constexpr qint64 FirstScreenLines = 200;

    void count(const char *data, qsizetype size);
    qint64 lineBreaks() const { return m_crs + m_lfs - m_pairs; }
    qint64 bytesAdded() const { return m_crs + m_lfs - 2 * m_pairs; }
    qint64 longestLine() const;
    // The longest of the first FirstScreenLines lines.
    qint64 firstScreenLongestLine() const;

    bool operator==(const LineBreakCount &other) const
    {
        return m_crs == other.m_crs && m_lfs == other.m_lfs && m_pairs == other.m_pairs;
    }

private:
    void endLine(qint64 length);

    qint64 m_lineLength = 0; // of the line not yet ended
    qint64 m_longest = 0;
    qint64 m_firstScreenLongest = 0;
    qint64 m_crs = 0;
    qint64 m_lfs = 0;
    qint64 m_pairs = 0; // CR LF
    bool m_afterCr = false;
};
