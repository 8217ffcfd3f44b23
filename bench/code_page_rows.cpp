// The rows of text in code pages and in UTF-16 beside the same text in UTF-8.

#include "bench/measuring.h"
#include "bench/report.h"
#include "bench/row_groups.h"
#include "bench/samples.h"
#include "bench/text_generators.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdio>
#include <utility>
#include <vector>

namespace {

// The samples of the file and of its UTF-8 twin taken in turn, so that a machine that slows
// down meanwhile slows both alike: the median of each.
std::pair<double, double> alternately(const QString &kind, const QString &path, const QString &utf8,
                                      int repetitions)
{
    std::vector<double> file;
    std::vector<double> twin;
    for (int i = 0; i < repetitions; ++i) {
        file.push_back(Median(kind, path, 1));
        twin.push_back(Median(kind, utf8, 1));
    }
    return {MedianOf(file), MedianOf(twin)};
}

struct Page {
    QString name;
    const char *locale;
    const char *encoding;
    QStringList words;
    QList<qint64> sizes;
};

QList<Page> pages()
{
    const QStringList russian =
        QStringLiteral("съешь же ещё этих мягких французских булок да выпей чаю, редактор "
                       "строка файл окно сохранить Привет мир.")
            .split(QLatin1Char(' '));
    const QStringList japanese =
        QStringLiteral("いろはにほへと ちりぬるを わかよたれそ つねならむ、 編集器で 保存する。 "
                       "テキスト ファイル 窓 行と列")
            .split(QLatin1Char(' '));
    const QStringList traditionalChinese =
        QStringLiteral("繁體 中文 編輯器 儲存 每一個 位元組， 純文字 視窗 選單。 檔案 最近的 "
                       "開啟 行與列 游標「」")
            .split(QLatin1Char(' '));
    const QStringList latinAndCyrillic =
        QStringLiteral("the quick brown fox редактор строка editor saves every byte файл окно "
                       "plain text сохранить window Привет мир.")
            .split(QLatin1Char(' '));
    const QList<qint64> fiftyAndHundred{50 * MB, 100 * MB};
    const QList<qint64> fifty{50 * MB};
    return {
        {QStringLiteral("Windows-1251"), "ru_RU.UTF-8", "windows-1251", russian, fiftyAndHundred},
        {QStringLiteral("Shift-JIS"), "ja_JP.UTF-8", "Shift_JIS", japanese, fiftyAndHundred},
        {QStringLiteral("KOI8-R"), "ru_RU.UTF-8", "KOI8-R", russian, fifty},
        {QStringLiteral("EUC-JP"), "ja_JP.UTF-8", "EUC-JP", japanese, fifty},
        {QStringLiteral("Big5"), "zh_CN.UTF-8", "Big5", traditionalChinese, fifty},
        {QStringLiteral("UTF-16 LE, no mark"), "en_US.UTF-8", "UTF-16LE", latinAndCyrillic, fifty},
    };
}

// One row: the file and its UTF-8 twin, opened and saved by the page's user.
void measureRow(const QTemporaryDir &folder, const Page &page, qint64 size, const QString &name)
{
    const QByteArray encoded = LinesInEncoding(size, page.words, page.encoding);
    const QString path = WriteFile(folder, name, encoded);
    const QString utf8 = WriteFile(folder, name + QStringLiteral(" in UTF-8"),
                                   QString(QStringDecoder(page.encoding).decode(encoded)).toUtf8());
    // The samples' processes are the user's.
    const QByteArray localeBefore = qgetenv("LC_ALL");
    qputenv("LC_ALL", page.locale);
    const int n = 3;
    const auto [open, openUtf8] = alternately(QStringLiteral("open"), path, utf8, n);
    const auto [save, saveUtf8] = alternately(QStringLiteral("save"), path, utf8, n);
    const double rss = Median(QStringLiteral("rss"), path, 1) / 1024.0;
    const double rssUtf8 = Median(QStringLiteral("rss"), utf8, 1) / 1024.0;
    const double fileMb = double(encoded.size()) / (1024.0 * 1024.0);
    std::printf("%-25s %8s %8s %6s %8s %8s %6s %6.0f MB %6.0f MB %6.0f MB\n", qPrintable(name),
                qPrintable(Ms(open)), qPrintable(Ms(openUtf8)), qPrintable(Ratio(open, openUtf8)),
                qPrintable(Ms(save)), qPrintable(Ms(saveUtf8)), qPrintable(Ratio(save, saveUtf8)),
                rss, rssUtf8, rssUtf8 + fileMb);
    std::fflush(stdout);
    if (localeBefore.isNull())
        qunsetenv("LC_ALL");
    else
        qputenv("LC_ALL", localeBefore);
    QFile::remove(path);
    QFile::remove(utf8);
}

} // namespace

// Text opened and saved by a user of its language, beside the same text in UTF-8: 50 and
// 100 MB of Russian in Windows-1251 and of Japanese in Shift-JIS, the desktops' own code pages;
// and 50 MB of text the open must detect, as it is not in the desktop's code page: Russian in
// KOI8-R on a Russian desktop, Japanese in EUC-JP on a Japanese one, traditional Chinese in Big5
// on a simplified-Chinese one (GBK), and Latin and Cyrillic words in UTF-16 LE without a byte
// order mark on an English one. The targets: the open within 1.5 times the UTF-8 file's (2 times
// for UTF-16 without a mark, which is decoded twice), the save within 1.5 times for the desktops'
// own code pages, and the open's peak memory within the UTF-8 file's plus the file's size.
void CodePageRows(const QTemporaryDir &folder, bool quick, const QString &only)
{
    std::printf("\n%-25s %8s %8s %6s %8s %8s %6s %9s %9s %9s\n", "code page", "open", "UTF-8",
                "ratio", "save", "UTF-8", "ratio", "peak RSS", "UTF-8", "+file");
    for (const Page &page : pages()) {
        for (const qint64 size : quick ? QList<qint64>{10 * MB} : page.sizes) {
            const QString name = QStringLiteral("%1 MB %2").arg(size / MB).arg(page.name);
            if (name.contains(only))
                measureRow(folder, page, size, name);
        }
    }
    std::printf("targets: open ratio 1.5 (UTF-16 without a mark 2), save ratio 1.5 for "
                "Windows-1251 and Shift-JIS, peak RSS under +file\n");
}
