#pragma once

#include "encoding/text_encoding.h"

#include <QByteArrayView>
#include <QList>

#include <optional>

// Telling how a file without a byte order mark holds its text, from a sample of its bytes. Each
// answer is only a guess: the reading then checks the whole file in the encoding guessed.

// How many of a file's bytes its encoding is judged on.
constexpr qsizetype DetectionSampleSize = 32 << 10;

// UTF-16 or UTF-32 without a byte order mark, told by where the zero bytes of the sample, the
// file's first bytes, fall: the high bytes of Latin letters, digits, spaces and line breaks.
// Nothing when the sample is neither, or too short to tell.
std::optional<TextEncoding> UnmarkedUnicode(QByteArrayView sample);

// Whether a file that is not all valid UTF-8 is UTF-8 still, with a few stray bytes: the sample
// holds characters of more than one byte, and at most one stray byte for every two of them. A
// text in a code page hardly ever makes one such character without making many stray bytes.
bool MostlyUtf8(QByteArrayView sample);

// The code pages to try, most likely first, for a file that is neither UTF-8 nor marked: the
// user's own where ICU's charset detector is unsure or likes it about as well as any other, or
// where it reads the sample as the same text as the detector's choice; another only where the
// detector is sure of it and the sample comes back from it as it was. Empty when none holds the
// sample: the file is then its bytes, one character each.
QList<TextEncoding> LikelyCodePages(QByteArrayView sample, int userCodePage);

// Whether ICU's charset detector, which LikelyCodePages asks, has a model for text in the code
// page: it has none for Thai, Baltic and Vietnamese.
bool DetectorKnows(int codePage);

// Whether the sample, the start of a file, decodes in the encoding and comes back as it was; a
// character cut off at its end is no fault.
bool SampleHolds(QByteArrayView sample, const TextEncoding &encoding);
