#include "encoding/text_conversion.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include <algorithm>

TextDecoder::TextDecoder(const TextEncoding &encoding, Check check)
    : m_decoder(OpenConverter(encoding.converterName()))
    , m_encoder(check == Check::RoundTrip ? OpenConverter(encoding.converterName()) : nullptr)
    , m_failed(!m_decoder || (check == Check::RoundTrip && !m_encoder))
{
}

bool TextDecoder::decode(const char *data, qsizetype size, bool last, QByteArray &out)
{
    if (m_failed)
        return false;
    m_failed = true; // until it succeeds
    // A byte gives at most one UTF-16 unit in a code page, and two bytes at least one in UTF-16
    // and UTF-32; ICU also keeps a cut-off character to finish.
    m_units.resize(static_cast<size_t>(m_waiting + size + 8));
    const char *source = data;
    qsizetype count = m_waiting;
    UErrorCode status = U_ZERO_ERROR;
    for (;;) {
        char16_t *target = m_units.data() + count;
        ucnv_toUnicode(m_decoder.get(), &target, m_units.data() + m_units.size(), &source,
                       data + size, nullptr, last, &status);
        count = target - m_units.data();
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        status = U_ZERO_ERROR;
        m_units.resize(2 * m_units.size());
    }
    if (U_FAILURE(status))
        return false;
    const bool cutPair = !last && count > 0 && U16_IS_LEAD(m_units[count - 1]);
    if (cutPair)
        --count;
    if (m_encoder && !comesBack(m_units.data(), count, data, size, last))
        return false;

    const qsizetype start = out.size();
    out.resize(start + 3 * count + 1);
    int32_t length = 0;
    u_strToUTF8(out.data() + start, static_cast<int32_t>(out.size() - start), &length,
                m_units.data(), static_cast<int32_t>(count), &status);
    if (U_FAILURE(status)) // a surrogate on its own
        return false;
    out.resize(start + length);
    m_waiting = cutPair ? 1 : 0;
    if (cutPair)
        m_units[0] = m_units[count];
    m_failed = false;
    return true;
}

bool TextDecoder::comesBack(const char16_t *units, qsizetype count, const char *data,
                            qsizetype size, bool last)
{
    // No encoding here takes more than 4 bytes for a unit.
    m_encoded.resize(4 * count + 16);
    char *target = m_encoded.data();
    const char16_t *source = units;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_fromUnicode(m_encoder.get(), &target, m_encoded.data() + m_encoded.size(), &source,
                     units + count, nullptr, last, &status);
    if (U_FAILURE(status))
        return false;
    // What came out again must be the bytes that went in, in order: first those left over from
    // the last piece, then this one's.
    const QByteArrayView again(m_encoded.constData(), target - m_encoded.constData());
    const qsizetype earlier = std::min(again.size(), m_unmatched.size());
    if (again.first(earlier) != QByteArrayView(m_unmatched).first(earlier))
        return false;
    const QByteArrayView fromThis = again.sliced(earlier);
    m_unmatched.remove(0, earlier);
    if (!m_unmatched.isEmpty()) {
        m_unmatched.append(data, size);
    } else {
        if (fromThis.size() > size || fromThis != QByteArrayView(data, fromThis.size()))
            return false;
        m_unmatched = QByteArray(data + fromThis.size(), size - fromThis.size());
    }
    return !last || m_unmatched.isEmpty();
}

TextEncoder::TextEncoder(const TextEncoding &encoding)
    : TextEncoder("UTF-8", encoding.converterName())
{
}

TextEncoder::TextEncoder(const char *from, const char *to)
    : m_utf8(OpenConverter(from))
    , m_encoder(OpenConverter(to))
    , m_failed(!m_utf8 || !m_encoder)
{
}

bool TextEncoder::encode(const char *data, qsizetype size, bool last, QByteArray &out)
{
    if (m_failed)
        return false;
    const char *source = data;
    const char *const end = data + size;
    qsizetype written = out.size();
    // Room enough for most pieces at once: UTF-32 takes 4 bytes for an ASCII character.
    out.resize(written + 4 * size + 64);
    for (;;) {
        char *target = out.data() + written;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_convertEx(m_encoder.get(), m_utf8.get(), &target, out.data() + out.size(), &source,
                       end, m_pivot.data(), &m_pivotSource, &m_pivotTarget,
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
