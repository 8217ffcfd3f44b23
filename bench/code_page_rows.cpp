// The rows of text in Windows-1251 and Shift-JIS beside the same text in UTF-8.

#include "bench/report.h"
#include "bench/row_groups.h"
#include "bench/samples.h"
#include "bench/text_generators.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdio>

// 50 and 100 MB of Russian text in Windows-1251 and of Japanese text in Shift-JIS, opened and
// saved by a user of that language, beside the same text in UTF-8. The targets: the open and the
// save within 1.5 times the UTF-8 file's, and the open's peak memory within the UTF-8 file's
// plus the file's size.
void CodePageRows(const QTemporaryDir &folder, bool quick, const QString &only)
{
    struct Page {
        QString name;
        const char *locale;
        const char *encoding;
        QStringList words;
    };
    const QList<Page> pages{
        {QStringLiteral("Windows-1251"), "ru_RU.UTF-8", "windows-1251",
         QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю, редактор "
                        "строка файл окно сохранить Привет мир.")
             .split(QLatin1Char(' '))},
        {QStringLiteral("Shift-JIS"), "ja_JP.UTF-8", "Shift_JIS",
         QStringLiteral("いろはにほへと ちりぬるを わかよたれそ つねならむ、 編集器で 保存する。 "
                        "テキスト ファイル 窓 行と列")
             .split(QLatin1Char(' '))},
    };
    std::printf("\n%-22s %8s %8s %6s %8s %8s %6s %9s %9s %9s\n", "code page", "open", "UTF-8",
                "ratio", "save", "UTF-8", "ratio", "peak RSS", "UTF-8", "+file");
    const QByteArray localeBefore = qgetenv("LC_ALL");
    for (const Page &page : pages) {
        for (const qint64 size :
             quick ? QList<qint64>{10 * MB} : QList<qint64>{50 * MB, 100 * MB}) {
            const QString name = QStringLiteral("%1 MB %2").arg(size / MB).arg(page.name);
            if (!name.contains(only))
                continue;
            const QByteArray encoded = LinesInEncoding(size, page.words, page.encoding);
            const QString path = WriteFile(folder, name, encoded);
            const QString utf8 =
                WriteFile(folder, name + QStringLiteral(" in UTF-8"),
                          QString(QStringDecoder(page.encoding).decode(encoded)).toUtf8());
            // The samples' processes are the user's.
            qputenv("LC_ALL", page.locale);
            const int n = 3;
            const double open = Median(QStringLiteral("open"), path, n);
            const double openUtf8 = Median(QStringLiteral("open"), utf8, n);
            const double save = Median(QStringLiteral("save"), path, n);
            const double saveUtf8 = Median(QStringLiteral("save"), utf8, n);
            const double rss = Median(QStringLiteral("rss"), path, 1) / 1024.0;
            const double rssUtf8 = Median(QStringLiteral("rss"), utf8, 1) / 1024.0;
            const double fileMb = double(encoded.size()) / (1024.0 * 1024.0);
            std::printf("%-22s %8s %8s %6s %8s %8s %6s %6.0f MB %6.0f MB %6.0f MB\n",
                        qPrintable(name), qPrintable(Ms(open)), qPrintable(Ms(openUtf8)),
                        qPrintable(Ratio(open, openUtf8)), qPrintable(Ms(save)),
                        qPrintable(Ms(saveUtf8)), qPrintable(Ratio(save, saveUtf8)), rss, rssUtf8,
                        rssUtf8 + fileMb);
            std::fflush(stdout);
            qputenv("LC_ALL", localeBefore);
            QFile::remove(path);
            QFile::remove(utf8);
        }
    }
    if (localeBefore.isNull())
        qunsetenv("LC_ALL");
}
