#include "settings/profile.h"

#include "platform/platform_error.h"
#include "saving/save_file.h"
#include "settings/profile_encoding.h"

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <map>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// How lines that are neither sections nor keys are read:
// - a line whose first non-blank byte is ';' is a comment; a blank line is nothing;
// - a line starting with '[' but holding no ']' is ignored: it neither opens a section nor is a
//   key, so a broken header cannot swallow the keys after it into the wrong section;
// - on a header line the name ends at the first ']' and anything after it is ignored;
// - a line without '=', or with nothing but blanks before its '=', is not a key and is skipped;
// - lines before the first section belong to no section and are never read;
// - a UTF-8 byte order mark at the very start is skipped, as editors on Windows add one;
// - a file that starts with a UTF-16 byte order mark is read as UTF-16 text, and written back in
//   it (see profile_encoding.h), so that one file never holds two encodings.
// Skipped lines are still kept byte for byte when the file is written.

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArrayView TrimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only ASCII letters fold: the names are bytes in no known encoding.
bool SameName(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

bool IsQuote(char c)
{
    return c == '"' || c == '\'';
}

QByteArrayView Unquote(QByteArrayView value)
{
    if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

struct Entry {
    enum Kind { Other, Section, Key } kind = Other;
    QByteArrayView name;
    QByteArrayView value; // trimmed, quotes not yet removed
};

Entry ParseLine(QByteArrayView text)
{
    const QByteArrayView trimmed = TrimBlanks(text);
    if (trimmed.isEmpty() || trimmed.front() == ';')
        return {};
    if (trimmed.front() == '[') {
        const qsizetype close = trimmed.indexOf(']');
        if (close < 0)
            return {};
        return {Entry::Section, TrimBlanks(trimmed.sliced(1, close - 1)), {}};
    }
    const qsizetype equals = trimmed.indexOf('=');
    if (equals < 0)
        return {};
    const QByteArrayView name = TrimBlanks(trimmed.first(equals));
    if (name.isEmpty())
        return {};
    return {Entry::Key, name, TrimBlanks(trimmed.sliced(equals + 1))};
}

const QByteArray LineBreak = QByteArrayLiteral("\r\n");

// A line of the file, found by one scan: where its text begins and ends, and where the next line
// begins (== end on a last line without a line break).
struct Line {
    qsizetype begin = -1;
    qsizetype end = -1;
    qsizetype next = -1;
};

struct FoundKey {
    Line line;           // begin < 0 when the key is not in the section
    QByteArrayView name; // as spelt in the file
    QByteArrayView value;
};

// Where keys stand in the file: only the first section of the name counts, and in it only the
// first line of each key. The scan ends with that section.
struct Section {
    bool found = false;
    Line anchor; // the section's last key, or its header when it has none: new keys go after it
    std::vector<FoundKey> keys; // one for each key asked for, in order
};

qsizetype ByteOrderMarkSize(QByteArrayView data)
{
    return data.startsWith(QByteArrayView("\xEF\xBB\xBF")) ? 3 : 0;
}

Section Scan(QByteArrayView data, QByteArrayView section, const QList<QByteArray> &keys)
{
    Section found;
    found.keys.resize(keys.size());
    const char *const bytes = data.data();
    const qsizetype size = data.size();
    qsizetype begin = ByteOrderMarkSize(data);
    while (begin < size) {
        // Blank lines are nothing, and before the section only a header matters: neither needs
        // parsing, which keeps a large file of other sections or blank lines quick to read.
        qsizetype first = begin;
        for (; first < size && (IsBlank(bytes[first]) || IsLineBreak(bytes[first])); ++first) {
            if (IsLineBreak(bytes[first]))
                begin = first + 1;
        }
        if (first == size)
            break;
        qsizetype end = first;
        while (end < size && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        qsizetype next = end;
        if (next < size) {
            ++next;
            if (bytes[end] == '\r' && next < size && bytes[next] == '\n')
                ++next;
        }
        if (!found.found && bytes[first] != '[') {
            begin = next;
            continue;
        }
        const Entry entry = ParseLine(data.sliced(begin, end - begin));
        if (entry.kind == Entry::Section) {
            if (found.found)
                break;
            if (SameName(entry.name, section)) {
                found.found = true;
                found.anchor = {begin, end, next};
            }
        } else if (entry.kind == Entry::Key && found.found) {
            found.anchor = {begin, end, next};
            for (qsizetype k = 0; k < keys.size(); ++k) {
                FoundKey &key = found.keys[k];
                if (key.line.begin < 0 && SameName(entry.name, keys[k]))
                    key = {{begin, end, next}, entry.name, entry.value};
            }
        }
        begin = next;
    }
    return found;
}

// True when writing these keys leaves every line of the file a line as before, each written key
// a line that reads back as that key, and a new section header one that reads back as that
// section: then where each key goes can be worked out from one scan of the file as it is.
bool KeepsTheLines(const QByteArray &section,
                   const QList<std::pair<QByteArray, QByteArray>> &values)
{
    const auto oneLine = [](const QByteArray &text) {
        return !text.contains('\r') && !text.contains('\n');
    };
    const QByteArray header = '[' + section + ']';
    const Entry parsedHeader = ParseLine(header);
    if (!oneLine(header) || parsedHeader.kind != Entry::Section || parsedHeader.name != section)
        return false;
    for (const auto &[key, value] : values) {
        const QByteArray line = key + '=' + value;
        const Entry parsed = ParseLine(line);
        if (!oneLine(line) || parsed.kind != Entry::Key || parsed.name != key)
            return false;
    }
    return true;
}

// Where written values go: keys already in the section are rewritten in place, under their own
// spelling (the last value written to a line wins); the others are added after the section's
// last key, in the order first written.
struct Placement {
    std::map<qsizetype, std::pair<Line, QByteArray>> rewritten; // by where the line begins
    QList<std::pair<QByteArray, QByteArray>> added;
};

Placement PlaceValues(const Section &found, const QList<std::pair<QByteArray, QByteArray>> &values)
{
    Placement placement;
    QList<std::pair<QByteArray, QByteArray>> &added = placement.added;
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto &[key, value] = values[i];
        const FoundKey &inFile = found.keys[i];
        if (inFile.line.begin >= 0) {
            placement.rewritten[inFile.line.begin] = {inFile.line,
                                                      inFile.name.toByteArray() + '=' + value};
            continue;
        }
        const auto same = std::find_if(added.begin(), added.end(), [&key = key](const auto &line) {
            return SameName(line.first, key);
        });
        if (same != added.end())
            same->second = value;
        else
            added.append({key, value});
    }
    return placement;
}

// The file's bytes with the rewritten lines in place of the old ones and the added lines after
// the section's anchor, or in a new section at the end when the file has none.
QByteArray Assemble(const QByteArray &data, const QByteArray &section, const Section &found,
                    const Placement &placement)
{
    QByteArray lines;
    for (const auto &[key, value] : placement.added)
        lines += key + '=' + value + LineBreak;
    QByteArray result;
    qsizetype copied = 0;
    result.reserve(data.size() + lines.size() + section.size() + 8 +
                   64 * static_cast<qsizetype>(placement.rewritten.size()));
    for (const auto &[begin, line] : placement.rewritten) {
        result.append(data.constData() + copied, begin - copied);
        result += line.second;
        copied = line.first.end;
    }
    if (found.found) {
        const Line &anchor = found.anchor;
        result.append(data.constData() + copied, anchor.next - copied);
        copied = anchor.next;
        if (!lines.isEmpty() && anchor.next == anchor.end)
            result += LineBreak; // the anchor was the last line, without a line break
        result += lines;
        result.append(data.constData() + copied, data.size() - copied);
    } else {
        result.append(data.constData() + copied, data.size() - copied);
        if (!lines.isEmpty()) {
            const qsizetype start = ByteOrderMarkSize(data);
            if (data.size() > start && data.back() != '\r' && data.back() != '\n')
                result += LineBreak;
            result += '[' + section + ']' + LineBreak + lines;
        }
    }
    return result;
}

QByteArray WithValues(const QByteArray &data, const QByteArray &section,
                      const QList<std::pair<QByteArray, QByteArray>> &values)
{
    if (values.size() > 1 && !KeepsTheLines(section, values)) {
        // A value that brings its own line breaks changes where the next key is looked for.
        QByteArray result = data;
        for (const auto &value : values)
            result = WithValues(result, section, {value});
        return result;
    }
    QList<QByteArray> keys;
    for (const auto &value : values)
        keys.append(value.first);
    const Section found = Scan(data, section, keys);
    return Assemble(data, section, found, PlaceValues(found, values));
}

enum class ReadResult { Read, Missing, Failed };

// Reads a settings file whole, if it is a regular file. The open does not wait: a FIFO without a
// writer would otherwise block it for ever, and only once it is open can its kind be known
// without a race.
ReadResult ReadSettingsFile(const QString &path, QByteArray &data)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadResult::Missing : ReadResult::Failed;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return ReadResult::Failed;
    }
    data = file.readAll();
    return file.error() == QFileDevice::NoError ? ReadResult::Read : ReadResult::Failed;
}

// Reads a settings file's text, and how to write it back.
ReadResult ReadSettingsText(const QString &path, QByteArray &text, ProfileEncoding &encoding)
{
    const ReadResult result = ReadSettingsFile(path, text);
    encoding = ProfileEncodingOf(text);
    if (encoding != ProfileEncoding::Bytes)
        text = ProfileText(text, encoding);
    return result;
}

// The bytes that hold the text in the file's own encoding. A text that UTF-16 cannot hold
// exactly (a value that is not UTF-8) goes into an 8-bit file instead, marked as UTF-8, as all
// the rest of it is: still one encoding, and every value reads back as it was.
QByteArray SettingsFileBytes(QByteArray text, ProfileEncoding encoding)
{
    if (encoding == ProfileEncoding::Bytes)
        return text;
    if (std::optional<QByteArray> file = ProfileFile(text, encoding))
        return *std::move(file);
    // One mark: the text may start with one of its own.
    const QByteArray utf8Mark = QByteArrayLiteral("\xEF\xBB\xBF");
    return text.startsWith(utf8Mark) ? text : utf8Mark + text;
}

} // namespace

QByteArray ReadProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                             const QByteArray &defaultValue, qsizetype bufferSize)
{
    // The default passes through the same buffer as a value read from the file.
    QByteArray result = defaultValue;
    QByteArray data;
    ProfileEncoding encoding;
    if (ReadSettingsText(path, data, encoding) == ReadResult::Read) {
        const FoundKey found = Scan(data, section, {key}).keys.front();
        if (found.line.begin >= 0)
            result = Unquote(found.value).toByteArray();
    }
    return result.left(qMax<qsizetype>(bufferSize - 1, 0));
}

QList<QByteArray> ReadProfileStrings(const QString &path, const QByteArray &section,
                                     const QList<QByteArray> &keys, qsizetype bufferSize)
{
    QList<QByteArray> result(keys.size());
    QByteArray data;
    ProfileEncoding encoding;
    if (ReadSettingsText(path, data, encoding) != ReadResult::Read)
        return result;
    const Section found = Scan(data, section, keys);
    for (qsizetype k = 0; k < keys.size(); ++k) {
        if (found.keys[k].line.begin < 0)
            continue;
        const QByteArrayView value = Unquote(found.keys[k].value);
        result[k] =
            value.first(qMin(value.size(), qMax<qsizetype>(bufferSize - 1, 0))).toByteArray();
    }
    return result;
}

void WriteProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                        const QByteArray &value)
{
    WriteProfileStrings(path, section, {{key, value}});
}

void WriteProfileStrings(const QString &path, const QByteArray &section,
                         const QList<std::pair<QByteArray, QByteArray>> &values)
{
    const auto failure = [&path] {
        return PlatformError(QStringLiteral("Unable to write to %1").arg(path));
    };
    // Rewriting a file that could not be read in full would lose what it holds, and what is not
    // a regular file is not ours to replace.
    QByteArray data;
    ProfileEncoding encoding = ProfileEncoding::Bytes;
    if (ReadSettingsText(path, data, encoding) == ReadResult::Failed)
        throw failure();
    const QByteArray updated = SettingsFileBytes(WithValues(data, section, values), encoding);
    data = QByteArray(); // the old bytes are not needed while the new ones are written
    // QSaveFile writes beside the file and renames over it, so the old file survives any failure.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) &&
        WriteBeforeCommit(file, updated.constData(), updated.size()) && file.commit())
        return;
    if (values.size() <= 1)
        throw failure();
    // What cannot be written whole (a disk with room for a little) is written key by key, as it
    // would have been one at a time: the keys before the one that fails keep their new values.
    for (const auto &[key, value] : values)
        WriteProfileString(path, section, key, value);
}
bool ProfileCanHold(const QByteArray &value, qsizetype bufferSize)
{
    if (value.size() > qMax<qsizetype>(bufferSize - 1, 0))
        return false;
    // A NUL would end the value for any program that reads the file as C strings.
    if (value.contains('\r') || value.contains('\n') || value.contains('\0'))
        return false;
    if (!value.isEmpty() && (IsBlank(value.front()) || IsBlank(value.back())))
        return false;
    return Unquote(value).size() == value.size();
}
