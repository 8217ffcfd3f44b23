// The rows of files up to 3 GiB: the open beside its floor, and a person's edits and saves.

#include "bench/operations.h"
#include "bench/report.h"
#include "bench/row_groups.h"
#include "bench/samples.h"
#include "bench/text_generators.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr qint64 MiB = 1 << 20;

// Corvane's open beside its floor in the same run: the file's bytes read into one buffer and
// their lines counted. `lines` is 64 MiB of lines, which the gigabyte files repeat.
void openBesideFloorRows(const QTemporaryDir &folder, const QString &only, const QByteArray &lines)
{
    struct File {
        QString name;
        QByteArray text; // written `copies` times
        int copies;
        int repetitions;
    };
    const QList<File> files{
        {QStringLiteral("100 MB of lines"), OrdinaryText(100 * MB, "\n"), 1, 3},
        {QStringLiteral("1 GiB of lines"), lines, 16, 3},
        {QStringLiteral("3 GiB of lines"), lines, 48, 1},
        {QStringLiteral("100 MB of bare LF"), QByteArray(100 * MB, '\n'), 1, 3},
    };
    std::printf("\n%-20s %9s %9s %6s %14s\n", "file of any size", "floor", "open", "/floor",
                "peak RSS");
    for (const File &file : files) {
        if (!file.name.contains(only))
            continue;
        const QString path = WriteFile(folder, file.name, file.text, file.copies);
        const double size = double(file.text.size()) * file.copies;
        const double floor = Median(QStringLiteral("read-lines"), path, file.repetitions);
        const double open = Median(QStringLiteral("open"), path, file.repetitions);
        const double rssKb = Median(QStringLiteral("rss"), path, 1);
        std::printf("%-20s %9s %9s %6s %7.0f MB %5.2fx\n", qPrintable(file.name),
                    qPrintable(Ms(floor)), qPrintable(Ms(open)), qPrintable(Ratio(open, floor)),
                    rssKb / 1024.0, rssKb * 1024.0 / size);
        std::fflush(stdout);
        QFile::remove(path);
    }
}

// What a person does in 3 GiB of lines beside the same in 1 MB of them, and the saves of 3 GiB
// beside a plain write of its bytes.
void operationsRows(const QTemporaryDir &folder, const QString &only, const QByteArray &lines)
{
    const QStringList operations = OperationNames();
    if (!QStringLiteral("3 GiB operations").contains(only))
        return;
    const QString small = WriteFile(folder, QStringLiteral("1 MB of lines"), lines.left(MiB));
    const QList<double> smallFigures = OperationsOf(small);
    QFile::remove(small);
    const QString large = WriteFile(folder, QStringLiteral("3 GiB of lines"), lines, 48);
    const QList<double> largeFigures = OperationsOf(large);
    QFile::remove(large);
    std::printf("\n%-20s %9s %9s %7s\n", "in 3 GiB of lines", "1 MB", "3 GiB", "/1 MB");
    for (qsizetype i = 0; i < operations.size(); ++i)
        std::printf("%-20s %9s %9s %7s\n", qPrintable(operations[i]),
                    qPrintable(Ms(smallFigures.value(i))), qPrintable(Ms(largeFigures.value(i))),
                    qPrintable(Ratio(largeFigures.value(i), smallFigures.value(i))));
    // The plain write to a new file needs cached pages of its own, as a save by renaming does;
    // the synced write after it reuses those the plain write's removal freed.
    const auto largeFigure = [&](const char *name) {
        return largeFigures.value(operations.indexOf(QLatin1String(name)));
    };
    std::printf("3 GiB saves over a plain write: by rename %s, in place %s\n",
                qPrintable(Ratio(largeFigure("save, by rename"), largeFigure("plain write"))),
                qPrintable(Ratio(largeFigure("save, in place"), largeFigure("plain write"))));
    std::fflush(stdout);
}

} // namespace

void AnySizeRows(const QTemporaryDir &folder, const QString &only)
{
    const QByteArray lines = OrdinaryText(64 * MiB, "\n");
    openBesideFloorRows(folder, only, lines);
    operationsRows(folder, only, lines);
}
