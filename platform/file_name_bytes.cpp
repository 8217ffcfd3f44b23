#include "platform/file_name_bytes.h"

#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <memory>

namespace {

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

// How many bytes the UTF-8 character at `at` takes, or 0 when the bytes there are none: an
// overlong form, a surrogate and anything past U+10FFFF are not UTF-8 either.
qsizetype Utf8Length(QByteArrayView bytes, qsizetype at)
{
    const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(bytes[at + i]); };
    const unsigned char lead = byte(0);
    const qsizetype length = lead < 0x80   ? 1
                             : lead < 0xC2 ? 0
                             : lead < 0xE0 ? 2
                             : lead < 0xF0 ? 3
                             : lead < 0xF5 ? 4
                                           : 0;
    if (length == 0 || at + length > bytes.size())
        return 0;
    // The second byte's range shuts out the overlong forms, the surrogates and what is too large.
    const unsigned char low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    const unsigned char high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length > 1 && (byte(1) < low || byte(1) > high))
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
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
        if (QString::fromLatin1(bytes) == info.fileName() ||
            QString::fromUtf8(bytes) == info.fileName())
            return FileNameFromBytes(folder + (folder.endsWith('/') ? "" : "/") +
                                     bytes.toByteArray());
    }
    return QString();
}
