// The rows of long lines: against the unpatched engine, at any length, and what they cost.

#include "bench/report.h"
#include "bench/row_groups.h"
#include "bench/samples.h"
#include "bench/text_generators.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>

namespace {

// A row measured on the bare engines and in Corvane.
struct EngineRow {
    QString label;
    QString engineKind; // samples of the bare engines
    QString corvaneKind;
};

void printEngineRow(const QString &name, const EngineRow &row, const QString &path, int n)
{
    const QString unpatched =
        QCoreApplication::applicationDirPath() + QStringLiteral("/corvane_bench_unpatched");
    const double slow = Median(row.engineKind, path, n, unpatched);
    const double engine = Median(row.engineKind, path, n);
    const double corvane = Median(row.corvaneKind, path, n);
    std::printf("%-22s %9s %9s %9s %8s\n", qPrintable(name + QLatin1Char(' ') + row.label),
                qPrintable(Ms(slow)), qPrintable(Ms(engine)), qPrintable(Ms(corvane)),
                qPrintable(Times(slow, corvane)));
    std::fflush(stdout);
}

// Lines of 1 and 5 MB of each kind: the open, a keystroke at the end and at the start; and for
// 5 MB, the caption and the peak memory.
void longLineRows(const QTemporaryDir &folder, const QString &only)
{
    const QList<EngineRow> lineRows = {
        {QStringLiteral("open and paint"), QStringLiteral("engine-open"), QStringLiteral("open")},
        {QStringLiteral("key at the end"), QStringLiteral("engine-key-end"),
         QStringLiteral("key-end")},
        {QStringLiteral("key at the start"), QStringLiteral("engine-key-start"),
         QStringLiteral("key-start")},
    };
    for (const LongLine &kind : LongLineKinds()) {
        for (qint64 size : {1 * MB, 5 * MB}) {
            const QString name = QStringLiteral("%1 MB %2 line").arg(size / MB).arg(kind.name);
            if (!name.contains(only))
                continue;
            const QString path = WriteFile(folder, name, kind.make(size));
            for (const EngineRow &row : lineRows)
                printEngineRow(name, row, path, 3);
            if (size == 5 * MB) {
                const double rssKb = Median(QStringLiteral("rss"), path, 1);
                std::printf("%-22s caption %.1f us, peak RSS %.0f MB (%.1fx the line)\n",
                            qPrintable(name), Median(QStringLiteral("caption"), path, 3),
                            rssKb / 1024.0, rssKb * 1024.0 / double(size));
            }
            QFile::remove(path);
        }
    }
}

// What used to cost many times the file: 100 million lines of nothing, and one line of NULs.
// One sample each: the peak memory is what they are about.
void bareLineBreaksRow(const QTemporaryDir &folder, const QString &only)
{
    if (!QStringLiteral("bare line breaks").contains(only))
        return;
    const QString converted =
        WriteFile(folder, QStringLiteral("bare CR LF"), QByteArray("\r\n").repeated(100 * MB));
    const double engine = Median(QStringLiteral("engine"), converted, 1);
    QFile::remove(converted);
    const QString path = WriteFile(folder, QStringLiteral("bare LF"), QByteArray(100 * MB, '\n'));
    const double open = Median(QStringLiteral("open"), path, 1);
    const double rssKb = Median(QStringLiteral("rss"), path, 1);
    std::printf("100 MB of bare line breaks: open %.0f ms (the engine taking the converted text: "
                "%.0f ms), peak RSS %.0f MB (%.2fx the file)\n",
                open, engine, rssKb / 1024.0, rssKb * 1024.0 / double(100 * MB));
    QFile::remove(path);
}

void oneByteLineRows(const QTemporaryDir &folder, const QString &only)
{
    for (const auto &[kind, byte] : {std::pair{"NUL", '\0'}, std::pair{"letter", 'x'}}) {
        const QString name = QStringLiteral("200 MB %1 line").arg(QLatin1String(kind));
        if (!name.contains(only))
            continue;
        const QString path = WriteFile(folder, name, QByteArray(200 * MB, byte));
        const double open = Median(QStringLiteral("open"), path, 1);
        const double rssKb = Median(QStringLiteral("rss"), path, 1);
        std::printf("%s: open %.0f ms, peak RSS %.0f MB (%.2fx the file)\n", qPrintable(name), open,
                    rssKb / 1024.0, rssKb * 1024.0 / double(200 * MB));
        QFile::remove(path);
    }
}

// The program's own peak memory with its window shown and no document, and with a document of
// 50 bytes, a client listening: the base the screen-reader rows' peaks stand on, and what a
// document window adds to it whatever its size. In KiB; the second is returned.
double screenReaderBase(const QTemporaryDir &folder, const QString &session)
{
    const QStringList listening{session, QStringLiteral("--listening")};
    const double empty = Median(QStringLiteral("rss-empty"), QString(), 3, QString(), listening);
    const QString path = WriteFile(folder, QStringLiteral("50 bytes"), OrdinaryText(50, "\r\n"));
    const double small = Median(QStringLiteral("rss"), path, 3, QString(), listening);
    QFile::remove(path);
    std::printf("%-30s peak RSS %.1f MB empty, %.1f MB with a document of 50 bytes, a client "
                "listening\n",
                "the program's base", empty / 1024.0, small / 1024.0);
    return small;
}

// A keystroke in 100 MB of ASCII and of Cyrillic lines, at the start, middle and end of the
// text, in Corvane's window on an X server, with a screen reader's client listening to the
// accessibility bus and without one.
void screenReaderRows(const QTemporaryDir &folder, const QString &only)
{
    const QString session =
        QCoreApplication::applicationDirPath() + QStringLiteral("/accessible_session.sh");
    const QList<std::pair<QString, QByteArray>> texts{
        {QStringLiteral("ASCII"), OrdinaryText(100 * MB, "\r\n")},
        {QStringLiteral("Cyrillic"),
         LineOfWords(100 * MB,
                     {QStringLiteral("съешь"), QStringLiteral("этих"), QStringLiteral("мягких\r\n"),
                      QStringLiteral("булок")},
                     " ")},
    };
    std::printf("\n%-30s %9s %9s %8s\n", "100 MB, a keystroke", "alone", "listened", "ratio");
    double baseKb = -1; // with 50 bytes: measured once, for the first text asked for
    for (const auto &[script, text] : texts) {
        const QString name = QStringLiteral("100 MB of %1 lines").arg(script);
        if (!name.contains(only))
            continue;
        if (baseKb < 0)
            baseKb = screenReaderBase(folder, session);
        const QString path = WriteFile(folder, name, text);
        const double rssAlone = Median(QStringLiteral("rss"), path, 1, QString(), {session});
        const double rssListened = Median(QStringLiteral("rss"), path, 1, QString(),
                                          {session, QStringLiteral("--listening")});
        std::printf("%-30s peak RSS %.0f MB (%.2fx the file) alone, %.0f MB (%.2fx) listened; "
                    "%.3f bytes a byte above 50 bytes\n",
                    qPrintable(name), rssAlone / 1024.0, rssAlone * 1024.0 / double(text.size()),
                    rssListened / 1024.0, rssListened * 1024.0 / double(text.size()),
                    (rssListened - baseKb) * 1024.0 / double(text.size() - 50));
        for (const QString &where :
             {QStringLiteral("start"), QStringLiteral("middle"), QStringLiteral("end")}) {
            const QString kind = QStringLiteral("key-") + where;
            const double alone = Median(kind, path, 3, QString(), {session});
            const double listened =
                Median(kind, path, 3, QString(), {session, QStringLiteral("--listening")});
            std::printf("%-30s %9s %9s %8s\n",
                        qPrintable(QStringLiteral("%1, %2").arg(name, where)),
                        qPrintable(Ms(alone)), qPrintable(Ms(listened)),
                        qPrintable(Times(listened, alone)));
            std::fflush(stdout);
        }
        QFile::remove(path);
    }
}

} // namespace

// The unpatched engine (Debian's library), the project's engine, both set up as a document's
// editor, and Corvane itself.
void LongLinesAndLargeFiles(const QTemporaryDir &folder, bool quick, const QString &only)
{
    std::printf("\n%-22s %9s %9s %9s %8s\n", "long line / large file", "unpatched", "engine",
                "Corvane", "speed-up");
    longLineRows(folder, only);
    if (quick)
        return;
    bareLineBreaksRow(folder, only);
    oneByteLineRows(folder, only);
    const QString name = QStringLiteral("100 MB");
    if (name.contains(only)) {
        const QString path = WriteFile(folder, name, OrdinaryText(100 * MB, "\r\n"));
        printEngineRow(name,
                       {QStringLiteral("key, middle"), QStringLiteral("engine-key-middle"),
                        QStringLiteral("key-middle")},
                       path, 3);
        QFile::remove(path);
    }
    screenReaderRows(folder, only);
}

// Corvane on lines of 1, 50 and 200 MB: its open, a keystroke at the start, middle and end,
// Ctrl+End and Ctrl+Home, and the peak memory of the open.
void AnyLengthTable(const QTemporaryDir &folder, bool quick, const QString &only)
{
    std::printf("\n%-26s %8s %8s %8s %8s %9s %9s %9s\n", "line of any length", "open", "start",
                "middle", "end", "Ctrl+End", "Ctrl+Home", "peak RSS");
    QList<LongLine> kinds = LongLineKinds();
    kinds.removeIf([](const LongLine &kind) {
        return kind.name == QLatin1String("Greek+Latin") ||
               kind.name == QLatin1String("Devanagari");
    });
    const QList<qint64> sizes =
        quick ? QList<qint64>{1 * MB, 50 * MB} : QList<qint64>{1 * MB, 50 * MB, 200 * MB};
    for (const LongLine &kind : kinds) {
        for (qint64 size : sizes) {
            const QString name = QStringLiteral("%1 MB %2 line").arg(size / MB).arg(kind.name);
            if (!name.contains(only))
                continue;
            const QString path = WriteFile(folder, name, kind.make(size));
            const int n = size >= 200 * MB ? 1 : 3;
            const double rssKb = Median(QStringLiteral("rss"), path, 1);
            std::printf("%-26s %8s %8s %8s %8s %9s %9s %5.0f MB %.2fx\n", qPrintable(name),
                        qPrintable(Ms(Median(QStringLiteral("open"), path, n))),
                        qPrintable(Ms(Median(QStringLiteral("key-start"), path, n))),
                        qPrintable(Ms(Median(QStringLiteral("key-middle"), path, n))),
                        qPrintable(Ms(Median(QStringLiteral("key-end"), path, n))),
                        qPrintable(Ms(Median(QStringLiteral("ctrl-end"), path, n))),
                        qPrintable(Ms(Median(QStringLiteral("ctrl-home"), path, n))),
                        rssKb / 1024.0, rssKb * 1024.0 / double(size));
            std::fflush(stdout);
            QFile::remove(path);
        }
    }
}

// A repaint after scrolling sideways, a keystroke in right-to-left text and in text with nowhere
// to cut it, and the processor an idle window takes.
void LineCostRows(const QTemporaryDir &folder, const QString &only)
{
    const auto row = [&](const QString &name, const QByteArray &text, const QString &kind, int n) {
        if (!name.contains(only))
            return -1.0;
        const QString path = WriteFile(folder, name, text);
        const double value = Median(kind, path, n);
        QFile::remove(path);
        return value;
    };
    const QByteArray words100 = OrdinaryText(100 * MB, " ");
    const double sideways =
        row(QStringLiteral("100 MB ASCII line"), words100, QStringLiteral("scroll-repaint"), 3);
    std::printf("\n100 MB ASCII line, a repaint after scrolling sideways: %s ms\n",
                qPrintable(Ms(sideways)));
    const double latin =
        row(QStringLiteral("1 MB ASCII line"), OrdinaryText(MB, " "), QStringLiteral("key-end"), 3);
    for (const auto &[name, text] :
         {std::pair{QStringLiteral("1 MB Hebrew line"), HebrewLine(MB)},
          std::pair{QStringLiteral("1 MB Arabic line"), ArabicLine(MB)}}) {
        const double key = row(name, text, QStringLiteral("key-end"), 3);
        std::printf("%s, a keystroke at the end: %s ms (%s the ASCII line's %s ms)\n",
                    qPrintable(name), qPrintable(Ms(key)), qPrintable(Times(key, latin)),
                    qPrintable(Ms(latin)));
    }
    const double base64 =
        row(QStringLiteral("5 MB base64 line"), Base64Line(5 * MB), QStringLiteral("key-end"), 3);
    const double words5 = row(QStringLiteral("5 MB line of words"), OrdinaryText(5 * MB, " "),
                              QStringLiteral("key-end"), 3);
    std::printf("5 MB base64 line, a keystroke at the end: %s ms; 5 MB line of words: %s ms\n",
                qPrintable(Ms(base64)), qPrintable(Ms(words5)));
    std::printf("idle, processor ms a second:");
    const QList<std::pair<QString, QByteArray>> idle{
        {QStringLiteral("5 MB base64 line"), Base64Line(5 * MB)},
        {QStringLiteral("50 MB letter line"), QByteArray(50 * MB, 'x')},
        {QStringLiteral("1 MB Hebrew line"), HebrewLine(MB)},
        {QStringLiteral("1 MB Arabic line"), ArabicLine(MB)},
        {QStringLiteral("200 MB letter line"), QByteArray(200 * MB, 'x')},
    };
    for (const auto &[name, text] : idle)
        std::printf(" %s %s;", qPrintable(name),
                    qPrintable(Ms(row(name, text, QStringLiteral("idle"), 1))));
    const double answer = row(QStringLiteral("200 MB letter line"), QByteArray(200 * MB, 'x'),
                              QStringLiteral("ctrl-end"), 1);
    std::printf("\n200 MB letter line, Ctrl+End answered after the open in %s ms\n",
                qPrintable(Ms(answer)));
}
