#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// How a settings file keeps its text: as 8-bit bytes, or as UTF-16 after a byte order mark, the
// way the profile functions of the platform the program comes from read and write a file they
// find in Unicode.
enum class ProfileEncoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

// The encoding a file's first bytes announce: UTF-16 only with its byte order mark.
ProfileEncoding ProfileEncodingOf(QByteArrayView file);

// A file's text in 8-bit bytes, as the profile code reads it: UTF-16 becomes UTF-8 without the
// byte order mark (a lone surrogate as the three bytes UTF-8 would give it, so that nothing of
// it is lost, and a last odd byte left out); an 8-bit file stays as it is.
QByteArray ProfileText(QByteArrayView file, ProfileEncoding encoding);

// The file that holds exactly this text in the encoding, byte order mark first; nothing when the
// text holds bytes that the encoding cannot (bytes that are not UTF-8 in a UTF-16 file).
std::optional<QByteArray> ProfileFile(QByteArrayView text, ProfileEncoding encoding);
