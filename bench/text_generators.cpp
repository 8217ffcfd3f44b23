// The texts the benchmark measures, the same on every run, and the files it writes them to.

#include "bench/text_generators.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>

// Builds the benchmark's texts in memory and writes them to files. Each generator seeds its own
// random source with a constant, so the same arguments give the same bytes whatever ran before.
// Sizes are in bytes, not characters: some texts are cut to the exact size, while others end
// slightly under or over it to keep characters whole. The long-line kinds pair a name with a
// function that builds the text on demand from the word generators here.
QByteArray OrdinaryText(qint64 size, const QByteArray &lineBreak)
{
    static const char *const words[] = {"the",   "quick", "brown",  "fox",    "jumps",  "over",
                                        "lazy",  "dog",   "editor", "saves",  "every",  "byte",
                                        "of",    "plain", "text",   "window", "menu",   "file",
                                        "caret", "row",   "column", "list",   "recent", "open"};
    QRandomGenerator random(42);
    QByteArray text;
    // The spare room takes the last line's overshoot without another allocation: a line is 54 to
    // 60 bytes before its break.
    text.reserve(size + 100);
    QByteArray line;
    while (text.size() < size) {
        line.clear();
        while (line.size() < 55)
            line += QByteArray(words[random.bounded(int(std::size(words)))]) + ' ';
        line.chop(1);
        text += line + lineBreak;
    }
    // The words are ASCII, so the cut can split a word or a two-byte line break but not a
    // character.
    text.truncate(size);
    return text;
}

QByteArray LineOfWords(qint64 size, const QStringList &words, const QByteArray &separator)
{
    QRandomGenerator random(7);
    QList<QByteArray> encoded;
    for (const QString &word : words)
        encoded.append(word.toUtf8());
    QByteArray text;
    text.reserve(size + 100);
    while (text.size() < size)
        text += encoded[random.bounded(int(encoded.size()))] + separator;
    text.truncate(size);
    // The cut may fall inside a UTF-8 character, so trailing continuation bytes go first and then
    // their lead byte. A complete last character goes too: a text ending in D1 8A loses both
    // bytes, one ending in ASCII loses none.
    while (!text.isEmpty() && (uchar(text.back()) & 0xC0) == 0x80)
        text.chop(1);
    if (!text.isEmpty() && uchar(text.back()) >= 0xC0)
        text.chop(1);
    return text;
}

QList<LongLine> LongLineKinds()
{
    const QStringList cyrillic =
        QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю, редактор строка.")
            .split(QLatin1Char(' '));
    // Modern (monotonic) Greek and Latin with accents, all in the document's font.
    const QStringList greekAndLatin =
        QStringLiteral("αρχή λόγος θάλασσα ψυχή Ελλάδα, καλημέρα ευχαριστώ café naïve żółć "
                       "Straße façade Ångström. œuvre")
            .split(QLatin1Char(' '));
    const QStringList chinese =
        QStringLiteral(
            "编辑器 保存 每一个 字节， 纯文本 窗口 菜单。 文件 最近的 打开 行和列 光标「」")
            .split(QLatin1Char(' '));
    const QStringList devanagari =
        QStringLiteral("नमस्ते हिन्दी भाषा संपादक फ़ाइल पंक्ति स्तंभ खिड़की सहेजें।").split(QLatin1Char(' '));
    // The lambdas capture their word lists by copy, since they are called after this function's
    // locals are gone.
    return {
        {QStringLiteral("ASCII"), [](qint64 size) { return OrdinaryText(size, " "); }},
        {QStringLiteral("Cyrillic"),
         [cyrillic](qint64 size) { return LineOfWords(size, cyrillic, " "); }},
        {QStringLiteral("Greek+Latin"),
         [greekAndLatin](qint64 size) { return LineOfWords(size, greekAndLatin, " "); }},
        {QStringLiteral("Chinese"),
         [chinese](qint64 size) { return LineOfWords(size, chinese, ""); }},
        {QStringLiteral("tabs"),
         [](qint64 size) {
             // With a space as the line break the text is one line, and swapping each space for a
             // tab keeps its size.
             QByteArray text = OrdinaryText(size, " ");
             std::replace(text.begin(), text.end(), ' ', '\t');
             return text;
         }},
        {QStringLiteral("Devanagari"),
         [devanagari](qint64 size) { return LineOfWords(size, devanagari, " "); }},
    };
}

QByteArray Base64Line(qint64 size)
{
    QRandomGenerator random(11);
    // Three raw bytes make four Base64 characters, and the extra three make up for the rounding:
    // for 100, 78 bytes give 104 characters, cut to 100. The cut always falls before any padding.
    QByteArray raw(size * 3 / 4 + 3, Qt::Uninitialized);
    for (char &c : raw)
        c = char(random.bounded(256));
    return raw.toBase64().left(size);
}

QByteArray HebrewLine(qint64 size)
{
    return LineOfWords(
        size, QStringLiteral("שלום עולם עורך קובץ שורה עמודה חלון שמירה").split(QLatin1Char(' ')),
        " ");
}

QByteArray ArabicLine(qint64 size)
{
    return LineOfWords(
        size, QStringLiteral("مرحبا بالعالم محرر ملف سطر عمود نافذة حفظ").split(QLatin1Char(' ')),
        " ");
}

QByteArray LinesInEncoding(qint64 size, const QStringList &words, const char *encoding)
{
    QRandomGenerator random(5);
    QStringEncoder encoder(encoding);
    QByteArray text;
    text.reserve(size + 200);
    QString line;
    while (text.size() < size) {
        line.clear();
        // This length counts UTF-16 units, while the outer loop counts encoded bytes.
        while (line.size() < 60)
            line += words[random.bounded(int(words.size()))] + QLatin1Char(' ');
        line.chop(1);
        // The line break is encoded with its line, so in UTF-16 it takes four bytes.
        text += encoder.encode(line + QStringLiteral("\r\n"));
    }
    // Left uncut, so the text ends with a whole line and may exceed the size by part of one.
    return text;
}

QString WriteFile(const QTemporaryDir &folder, const QString &name, const QByteArray &text,
                  int copies)
{
    // The replacement works in place, hence on a copy of the name.
    const QString path = folder.filePath(QString(name).replace(QLatin1Char(' '), QLatin1Char('_')));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    // Repeating one text makes a file larger than what is held in memory; zero copies leave it
    // empty.
    for (int i = 0; i < copies; ++i)
        out.write(text);
    return path;
}
