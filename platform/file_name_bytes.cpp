/*
 * Carries file names that are not UTF-8 through QString without losing a byte. FileNameFromBytes
 * keeps each byte outside a valid character as a lone low surrogate, 0xDC00 plus the byte, and
 * FileNameBytes turns it back. FileNotUtf8Named uses both to find such a file in its folder from a
 * typed name.
 */
#include "platform/file_name_bytes.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <memory>

namespace {

// A low surrogate right after a high one is half of an ordinary pair, not a kept byte.
bool IsKeptByte(const QString &name, qsizetype i)
{
    const char16_t unit = name[i].unicode();
    return unit >= 0xDC80 && unit <= 0xDCFF && (i == 0 || !name[i - 1].isHighSurrogate());
}

// True when Qt reads the bytes as a name that turns back into them: they are UTF-8.
bool QtReads(QByteArrayView bytes)
{
    const QByteArray copy = bytes.toByteArray();
    return QFile::encodeName(QFile::decodeName(copy)) == copy;
}

// How many bytes the character at `at` takes when they are UTF-8 as Qt reads it, or 0.
qsizetype Utf8Length(QByteArrayView bytes, qsizetype at)
{
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // A stray continuation byte such as 0x80 gets length 2 here and then fails the validity check.
    const qsizetype length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (at + length > bytes.size() || !bytes.sliced(at, length).isValidUtf8())
        return 0;
    return length;
}

} // namespace

QString FileNameFromBytes(QByteArrayView bytes)
{
    if (QtReads(bytes))
        return QFile::decodeName(bytes.toByteArray());
    QString name;
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype length = Utf8Length(bytes, at);
        if (length == 0) {
            // For example, byte 0xE9 becomes U+DCE9.
            name += QChar(0xDC00 + static_cast<unsigned char>(bytes[at])); // never below 0x80
            ++at;
        } else {
            name += QString::fromUtf8(bytes.sliced(at, length));
            at += length;
        }
    }
    return name;
}

QByteArray FileNameBytes(const QString &name)
{
    QByteArray bytes;
    qsizetype run = 0; // where the characters since the last kept byte begin
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (!IsKeptByte(name, i))
            continue;
        // For "a", U+DCE9, "b" this encodes "a", the next line adds 0xE9, and the return adds "b".
        bytes += QFile::encodeName(name.sliced(run, i - run));
        bytes += static_cast<char>(name[i].unicode() - 0xDC00);
        run = i + 1;
    }
    return bytes + QFile::encodeName(name.sliced(run));
}

bool NameIsNotUtf8(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (IsKeptByte(name, i))
            return true;
    }
    return false;
}

QString ShownFileName(const QString &name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (IsKeptByte(name, i))
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

QString FileNotUtf8Named(const QString &typed)
{
    const QFileInfo info(typed);
    const QByteArray folder = FileNameBytes(info.absolutePath());
    const std::unique_ptr<DIR, int (*)(DIR *)> entries(::opendir(folder.constData()), ::closedir);
    if (!entries)
        return QString();
    while (const dirent *entry = ::readdir(entries.get())) {
        const QByteArrayView bytes(entry->d_name);
        if (QtReads(bytes))
            continue;
        // A file stored as "caf" and byte 0xE9 matches when typed as "café" (its Latin-1 reading)
        // or with a replacement character at the end.
        if (QString::fromLatin1(bytes) == info.fileName() ||
            QString::fromUtf8(bytes) == info.fileName())
            return FileNameFromBytes(folder + (folder.endsWith('/') ? "" : "/") +
                                     bytes.toByteArray());
    }
    return QString();
}
