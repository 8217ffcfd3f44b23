/*
 * Converts text piece by piece through ICU, and accepts a decoding only while encoding its result
 * again gives back the bytes read. Converters and pivot buffer carry state between pieces, so
 * these must come in order, the final one with `last` set. Once a conversion fails, its later
 * calls fail too.
 */
#include "files/text_conversion.h"

#include <unicode/ucnv.h>

#include <algorithm>

namespace {

constexpr const char *EditorEncoding = "UTF-8";

} // namespace

TextConversion::TextConversion(const char *from, const char *to)
    : m_from(OpenConverter(from))
    , m_to(OpenConverter(to))
    , m_failed(!m_from || !m_to)
{
}

bool TextConversion::convert(const char *data, qsizetype size, bool last, QByteArray &out)
{
    if (m_failed)
        return false;
    const char *source = data;
    const char *const end = data + size;
    qsizetype written = out.size();
    // Room enough for most pieces at once: no encoding here takes more than 4 bytes for one.
    out.resize(written + 4 * size + 64);
    for (;;) {
        // Taken anew each round, since growing `out` may move its buffer; `source` stays where ICU
        // stopped, so no input is converted twice.
        char *target = out.data() + written;
        UErrorCode status = U_ZERO_ERROR;
        // The converters are reset on the first call only: a later reset would drop a character
        // cut off between pieces.
        ucnv_convertEx(m_to.get(), m_from.get(), &target, out.data() + out.size(), &source, end,
                       m_pivot.data(), &m_pivotSource, &m_pivotTarget,
                       m_pivot.data() + m_pivot.size(), !m_started, last, &status);
        m_started = true;
        written = target - out.data();
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.resize(out.size() * 2);
            continue;
        }
        out.resize(written);
        m_failed = U_FAILURE(status);
        return !m_failed;
    }
}

TextDecoder::TextDecoder(const TextEncoding &encoding)
    : m_decoding(encoding.converterName(), EditorEncoding)
    , m_encodingAgain(EditorEncoding, encoding.converterName())
{
}

bool TextDecoder::decode(const char *data, qsizetype size, bool last, QByteArray &out)
{
    const qsizetype start = out.size();
    m_encoded.resize(0);
    if (!m_decoding.convert(data, size, last, out) ||
        !m_encodingAgain.convert(out.constData() + start, out.size() - start, last, m_encoded))
        return false;
    // What came out again must be the bytes that went in, in order: first those left over from
    // the last piece, then this one's.
    const QByteArrayView again(m_encoded);
    // In Shift-JIS, with 82 left over and A0 42 in this piece, `again` is 82 A0 42: one byte is
    // compared with the leftover, two with the piece.
    const qsizetype earlier = std::min(again.size(), m_unmatched.size());
    if (again.first(earlier) != QByteArrayView(m_unmatched).first(earlier))
        return false;
    const QByteArrayView fromThis = again.sliced(earlier);
    m_unmatched.remove(0, earlier);
    // Bytes still waiting here mean `again` ran out first, so this whole piece waits behind them.
    if (!m_unmatched.isEmpty()) {
        m_unmatched.append(data, size);
    } else {
        if (fromThis.size() > size || fromThis != QByteArrayView(data, fromThis.size()))
            return false;
        m_unmatched = QByteArray(data + fromThis.size(), size - fromThis.size());
    }
    // After the last piece, a byte still waiting was lost in decoding.
    return !last || m_unmatched.isEmpty();
}

TextEncoder::TextEncoder(const TextEncoding &encoding)
    : TextConversion(EditorEncoding, encoding.converterName())
{
}
