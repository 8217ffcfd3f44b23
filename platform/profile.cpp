#include "platform/profile.h"

#include "platform/platform_error.h"
#include "platform/save_file.h"

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>

#include <vector>

// How lines that are neither sections nor keys are read:
// - a line whose first non-blank byte is ';' is a comment; a blank line is nothing;
// - a line starting with '[' but holding no ']' is ignored: it neither opens a section nor is a
//   key, so a broken header cannot swallow the keys after it into the wrong section;
// - on a header line the name ends at the first ']' and anything after it is ignored;
// - a line without '=', or with nothing but blanks before its '=', is not a key and is skipped;
// - lines before the first section belong to no section and are never read;
// - a UTF-8 byte order mark at the very start is skipped, as editors on Windows add one.
// Skipped lines are still kept byte for byte when the file is written.

namespace {

struct Line {
    qsizetype begin; // first byte of the line's text
    qsizetype end;   // one past its text, where the line break starts
    qsizetype next;  // one past the line break (== end on a last line without one)
};

std::vector<Line> SplitLines(const QByteArray &data)
{
    std::vector<Line> lines;
    qsizetype begin = 0;
    if (data.startsWith(QByteArrayLiteral("\xEF\xBB\xBF")))
        begin = 3;
    const qsizetype size = data.size();
    while (begin < size) {
        qsizetype end = begin;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        qsizetype next = end;
        if (next < size) {
            ++next;
            if (data[end] == '\r' && next < size && data[next] == '\n')
                ++next;
        }
        lines.push_back({begin, end, next});
        begin = next;
    }
    return lines;
}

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

// Where a key stands in the file: only the first section of the name counts, and in it only
// the first line of the key.
struct Lookup {
    std::vector<Line> lines;
    qsizetype header = -1;
    qsizetype key = -1;
    qsizetype lastKey = -1;
    QByteArrayView keyName; // as spelt in the file
    QByteArrayView value;
};

Lookup Find(const QByteArray &data, const QByteArray &section, const QByteArray &key)
{
    Lookup found;
    found.lines = SplitLines(data);
    const QByteArrayView bytes(data);
    for (qsizetype i = 0; i < qsizetype(found.lines.size()); ++i) {
        const Line &line = found.lines[i];
        const Entry entry = ParseLine(bytes.sliced(line.begin, line.end - line.begin));
        if (entry.kind == Entry::Section) {
            if (found.header >= 0)
                break;
            if (SameName(entry.name, section))
                found.header = i;
        } else if (entry.kind == Entry::Key && found.header >= 0) {
            found.lastKey = i;
            if (found.key < 0 && SameName(entry.name, key)) {
                found.key = i;
                found.keyName = entry.name;
                found.value = entry.value;
            }
        }
    }
    return found;
}

QByteArray WithValue(const QByteArray &data, const QByteArray &section, const QByteArray &key,
                     const QByteArray &value)
{
    const QByteArray lineBreak = QByteArrayLiteral("\r\n");
    const Lookup found = Find(data, section, key);
    QByteArray result = data;
    if (found.key >= 0) {
        const Line &line = found.lines[found.key];
        result.replace(line.begin, line.end - line.begin,
                       found.keyName.toByteArray() + '=' + value);
    } else if (found.header >= 0) {
        const Line &after = found.lines[found.lastKey >= 0 ? found.lastKey : found.header];
        QByteArray added = key + '=' + value + lineBreak;
        if (after.next == after.end)
            added.prepend(lineBreak);
        result.insert(after.next, added);
    } else {
        if (!found.lines.empty() && found.lines.back().next == found.lines.back().end)
            result += lineBreak;
        result += '[' + section + ']' + lineBreak + key + '=' + value + lineBreak;
    }
    return result;
}

} // namespace

QByteArray ReadProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                             const QByteArray &defaultValue, qsizetype bufferSize)
{
    // The default passes through the same buffer as a value read from the file.
    QByteArray result = defaultValue;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        const Lookup found = Find(data, section, key);
        if (found.key >= 0)
            result = Unquote(found.value).toByteArray();
    }
    return result.left(qMax<qsizetype>(bufferSize - 1, 0));
}

void WriteProfileString(const QString &path, const QByteArray &section, const QByteArray &key,
                        const QByteArray &value)
{
    const auto failure = [&path] {
        return PlatformError(QStringLiteral("Unable to write to %1").arg(path));
    };
    QByteArray data;
    QFile existing(path);
    if (existing.exists()) {
        // Rewriting a file that could not be read in full would lose what it holds.
        if (!existing.open(QIODevice::ReadOnly))
            throw failure();
        data = existing.readAll();
        if (existing.error() != QFileDevice::NoError)
            throw failure();
        existing.close();
    }
    const QByteArray updated = WithValue(data, section, key, value);
    // QSaveFile writes beside the file and renames over it, so the old file survives any failure.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        !WriteBeforeCommit(file, updated.constData(), updated.size()) || !file.commit())
        throw failure();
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
