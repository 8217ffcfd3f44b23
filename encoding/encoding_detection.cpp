#include "encoding/encoding_detection.h"

#include "encoding/code_page.h"
#include "encoding/text_conversion.h"

#include <unicode/ucsdet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <tuple>

namespace {

// ICU's confidence, 0 to 100, from which the detector's choice is taken over the user's code
// page: for a code page of the user's script (KOI8-R for a Russian user), and for one of another
// (Big5 for a user of simplified Chinese), by at least Margin over what it makes of the user's
// own. Below SureOfOther a few lines of Japanese come out as KOI8-R; past LongEvidence bytes it
// is surer, but its model for Russian likes Ukrainian only so much. A code page the detector
// cannot tell (Thai, Baltic, Vietnamese) is overruled only where it is all but certain.
constexpr int SureOfScript = 20;
constexpr int SureOfOther = 36;
constexpr int SureOfOtherAtLength = 20;
constexpr qsizetype LongEvidence = 256;
constexpr int SureBeyondDetector = 80;
constexpr int Margin = 15;
// Bytes past ASCII the sample must hold before the detector is heard over the user's code page:
// a handful tells nothing, and such a file stays as it opened before.
constexpr qsizetype Evidence = 8;

// ICU's names for what its detector tells, the code page read for each, and the sibling that may
// read it instead. ISO-8859-1 and ISO-8859-9 text is Windows-1252 and Windows-1254 text alike.
// For Central European, Greek and Hebrew the detector has one model for the ISO code page and
// its Windows sibling, and names the Windows one only where a byte of 0x80 to 0x9F shows it, so
// a text it names by the one may be the other: which holds more letters tells. What it calls
// GB18030 is read as GBK, its sibling without characters of four bytes, unless it has some.
struct DetectedName {
    const char *name;
    int codePage;
    int sibling;
};
constexpr DetectedName DetectedNames[] = {
    {"ISO-8859-1", 1252, 0},
    {"windows-1252", 1252, 0},
    {"ISO-8859-2", 28592, 1250},
    {"windows-1250", 1250, 28592},
    {"ISO-8859-5", 28595, 0},
    {"windows-1251", 1251, 0},
    {"KOI8-R", 20866, 0},
    {"ISO-8859-6", 28596, 0},
    {"windows-1256", 1256, 0},
    {"ISO-8859-7", 28597, 1253},
    {"windows-1253", 1253, 28597},
    {"ISO-8859-8", 28598, 1255},
    {"ISO-8859-8-I", 28598, 1255},
    {"windows-1255", 1255, 28598},
    {"ISO-8859-9", 1254, 0},
    {"windows-1254", 1254, 0},
    {"Shift_JIS", 932, 0},
    {"EUC-JP", 51932, 0},
    {"EUC-KR", 949, 0},
    {"Big5", 950, 0},
    {"GB18030", 936, 54936},
};

const DetectedName *detectedName(const char *name)
{
    for (const DetectedName &detected : DetectedNames) {
        if (std::strcmp(detected.name, name) == 0)
            return &detected;
    }
    return nullptr;
}

} // namespace

bool DetectorKnows(int codePage)
{
    return std::any_of(std::begin(DetectedNames), std::end(DetectedNames),
                       [codePage](const DetectedName &name) { return name.codePage == codePage; });
}

namespace {

// The code page a text of the user's language is also found in when its own does not hold it:
// GB18030 is GBK with characters of four bytes added.
int widerCodePage(int codePage)
{
    return codePage == 936 ? 54936 : 0;
}

struct Guess {
    int codePage;
    int sibling;
    int confidence;
    QByteArray language; // ISO 639, as the detector heard it
};

struct CloseDetector {
    void operator()(UCharsetDetector *detector) const { ucsdet_close(detector); }
};

// What ICU's detector makes of the sample, most likely first; a code page it names more than
// once keeps its best confidence.
QList<Guess> detectorGuesses(QByteArrayView sample)
{
    QList<Guess> guesses;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, CloseDetector> detector(ucsdet_open(&status));
    ucsdet_setText(detector.get(), sample.data(), static_cast<int32_t>(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch **matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status))
        return guesses;
    for (int32_t i = 0; i < count; ++i) {
        const DetectedName *name = detectedName(ucsdet_getName(matches[i], &status));
        const int confidence = ucsdet_getConfidence(matches[i], &status);
        const char *language = ucsdet_getLanguage(matches[i], &status);
        if (U_FAILURE(status) || !name)
            continue;
        const bool known = std::any_of(guesses.cbegin(), guesses.cend(), [&](const Guess &guess) {
            return guess.codePage == name->codePage;
        });
        if (!known)
            guesses.append({name->codePage, name->sibling, confidence, QByteArray(language)});
    }
    return guesses;
}

// The sample's text in the encoding, in UTF-8; nothing where the sample does not decode in it and
// come back as it was. A character cut off at its end is no fault.
std::optional<QByteArray> decodedSample(QByteArrayView sample, const TextEncoding &encoding)
{
    QByteArray text;
    TextDecoder decoder(encoding, TextDecoder::Check::RoundTrip);
    if (!decoder.decode(sample.data(), sample.size(), false, text))
        return std::nullopt;
    return text;
}

// Zero bytes at each of a unit's positions, over the sample's whole units.
template <int Width> std::array<qsizetype, Width> zerosByPosition(QByteArrayView sample)
{
    std::array<qsizetype, Width> zeros{};
    const qsizetype whole = sample.size() / Width * Width;
    for (qsizetype i = 0; i < whole; ++i)
        zeros[i % Width] += sample[i] == 0;
    return zeros;
}

// UTF-32 holds no code point past U+10FFFF: in every unit the highest byte is zero, and the next
// at most 0x10.
bool looksUtf32(QByteArrayView sample, bool littleEndian)
{
    const qsizetype units = sample.size() / 4;
    if (units < 2)
        return false;
    qsizetype nonZero = 0;
    for (qsizetype unit = 0; unit < units; ++unit) {
        const auto *bytes = reinterpret_cast<const unsigned char *>(sample.data()) + unit * 4;
        const unsigned char highest = littleEndian ? bytes[3] : bytes[0];
        const unsigned char plane = littleEndian ? bytes[2] : bytes[1];
        if (highest != 0 || plane > 0x10)
            return false;
        nonZero += bytes[0] | bytes[1] | bytes[2] | bytes[3] ? 1 : 0;
    }
    return nonZero * 2 > units; // not a file of zeros
}

} // namespace

std::optional<TextEncoding> UnmarkedUnicode(QByteArrayView sample)
{
    if (looksUtf32(sample, true))
        return TextEncoding(TextEncoding::Utf32LE);
    if (looksUtf32(sample, false))
        return TextEncoding(TextEncoding::Utf32BE);
    // In UTF-16 the high byte of every character of Latin-1 is zero, and its low byte hardly
    // ever: one side of the units has many zeros, the other almost none. Spaces, digits and line
    // breaks put some on that side even in Chinese; random bytes a unit in 256.
    const qsizetype units = sample.size() / 2;
    if (units < 2)
        return std::nullopt;
    const auto zeros = zerosByPosition<2>(sample);
    const qsizetype enough = std::max<qsizetype>(2, units / 32);
    for (const auto &[high, low, kind] :
         {std::tuple(1, 0, TextEncoding::Utf16LE), std::tuple(0, 1, TextEncoding::Utf16BE)}) {
        if (zeros[high] >= enough && zeros[low] * 8 <= zeros[high])
            return TextEncoding(kind);
    }
    return std::nullopt;
}

bool MostlyUtf8(QByteArrayView sample)
{
    const auto *byte = reinterpret_cast<const unsigned char *>(sample.data());
    const auto *const end = byte + sample.size();
    qsizetype characters = 0;
    qsizetype stray = 0;
    while (byte < end) {
        if (*byte < 0x80) {
            ++byte;
            continue;
        }
        const qsizetype left = end - byte;
        const qsizetype length = std::min<qsizetype>(left, 4);
        // QUtf8 checks a whole sequence, overlong forms and surrogates included.
        qsizetype taken = 0;
        for (qsizetype size = 2; size <= length; ++size) {
            if (QByteArrayView(byte, size).isValidUtf8()) {
                taken = size;
                break;
            }
        }
        if (taken) {
            ++characters;
            byte += taken;
        } else if (left < 4 && *byte >= 0xC2 && *byte <= 0xF4 &&
                   std::all_of(byte + 1, end, [](unsigned char c) { return (c & 0xC0) == 0x80; })) {
            break; // a character cut off at the end of the sample
        } else {
            ++stray;
            ++byte;
        }
    }
    return characters > 0 && stray * 2 <= characters;
}

bool SampleHolds(QByteArrayView sample, const TextEncoding &encoding)
{
    return decodedSample(sample, encoding).has_value();
}

namespace {

// The letters past ASCII that the languages the detector hears in Central European text write:
// a Polish "ą" is a Czech "š" in the other sibling.
struct Alphabet {
    const char *language;
    const char16_t *letters;
};
constexpr Alphabet Alphabets[] = {
    {"cs", u"áčďéěíňóřšťúůýž"},
    {"hu", u"áéíóöőúüű"},
    {"pl", u"ąćęłńóśźż"},
    {"ro", u"ăâîşţșț"},
};

// The sample's characters past ASCII, read in the code page, that are letters of the language
// (or any letters or marks, for a language not in the table); -1 where the code page does not
// hold the sample.
qsizetype lettersIn(QByteArrayView sample, int codePage, const QByteArray &language)
{
    const std::optional<QByteArray> text =
        decodedSample(sample, TextEncoding::OfCodePage(codePage));
    if (!text)
        return -1;
    const auto alphabet = std::find_if(std::begin(Alphabets), std::end(Alphabets),
                                       [&](const Alphabet &a) { return language == a.language; });
    const QString letters =
        alphabet != std::end(Alphabets) ? QString::fromUtf16(alphabet->letters) : QString();
    qsizetype count = 0;
    for (const QChar c : QString::fromUtf8(*text)) {
        if (c.unicode() >= 0x80)
            count += letters.isEmpty() ? c.isLetter() || c.isMark() : letters.contains(c.toLower());
    }
    return count;
}

// Of a guess and its sibling, the one that holds the sample and reads it as more letters of the
// language heard; where they tie, the user's, whose text it then may well be.
int likelierSibling(QByteArrayView sample, const Guess &guess, int userCodePage)
{
    const qsizetype guessed = lettersIn(sample, guess.codePage, guess.language);
    if (!guess.sibling)
        return guessed >= 0 ? guess.codePage : 0;
    const qsizetype sibling = lettersIn(sample, guess.sibling, guess.language);
    if (guessed < 0 && sibling < 0)
        return 0;
    if (guessed != sibling)
        return guessed > sibling ? guess.codePage : guess.sibling;
    return guess.sibling == userCodePage ? userCodePage : guess.codePage;
}

// The confidence from which the guess is taken, for a sample of `pastAscii` bytes past ASCII.
int sureness(const Guess &guess, int userCodePage, qsizetype pastAscii)
{
    if (CodePageScript(guess.codePage) == CodePageScript(userCodePage))
        return SureOfScript;
    if (!DetectorKnows(userCodePage))
        return SureBeyondDetector;
    return pastAscii >= LongEvidence ? SureOfOtherAtLength : SureOfOther;
}

} // namespace

QList<TextEncoding> LikelyCodePages(QByteArrayView sample, int userCodePage)
{
    const TextEncoding user = TextEncoding::OfCodePage(userCodePage);
    const bool userHolds = SampleHolds(sample, user);
    const qsizetype pastAscii =
        std::count_if(sample.begin(), sample.end(), [](char c) { return c & 0x80; });
    QList<TextEncoding> likely;
    if (pastAscii > 0) {
        int userConfidence = 0;
        std::optional<Guess> best;
        int bestCodePage = 0;
        for (const Guess &guess : detectorGuesses(sample)) {
            if (guess.codePage == userCodePage || guess.sibling == userCodePage)
                userConfidence = std::max(userConfidence, guess.confidence);
            if (!best) {
                bestCodePage = likelierSibling(sample, guess, userCodePage);
                if (bestCodePage)
                    best = guess;
            }
        }
        // Over a user's code page that holds the sample too, only by a margin. A few bytes
        // past ASCII tell only which of two siblings the user's text is in.
        const bool ownModel =
            best && (best->codePage == userCodePage || best->sibling == userCodePage);
        const bool taken = best && (pastAscii >= Evidence || ownModel) &&
                           best->confidence >= sureness(*best, userCodePage, pastAscii) &&
                           (!userHolds || ownModel || best->confidence >= userConfidence + Margin);
        if (taken) {
            const TextEncoding detected = TextEncoding::OfCodePage(bestCodePage);
            // The same text either way: the user's, which may hold more of what is typed next.
            const bool same =
                userHolds && decodedSample(sample, detected) == decodedSample(sample, user);
            likely.append(same ? user : detected);
            if (const int wider = widerCodePage(bestCodePage))
                likely.append(TextEncoding::OfCodePage(wider));
        }
    }
    if (userHolds && !likely.contains(user))
        likely.append(user);
    if (const int wider = widerCodePage(userCodePage);
        wider && SampleHolds(sample, TextEncoding::OfCodePage(wider)))
        likely.append(TextEncoding::OfCodePage(wider));
    return likely;
}
