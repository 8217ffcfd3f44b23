// The rows of whole files: open and save, the open dialog, the settings file, the recent list.

#include "bench/measuring.h"
#include "bench/report.h"
#include "bench/row_groups.h"
#include "bench/samples.h"
#include "bench/text_generators.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

struct OpenSaveCase {
    QString name;
    // All cases are built before the first row is measured, so the texts of every size are in
    // memory together, even those the filter then skips.
    QByteArray text;
    int repetitions;
};

std::vector<OpenSaveCase> openSaveCases(bool quick)
{
    std::vector<OpenSaveCase> cases;
    const QList<qint64> sizes =
        quick ? QList<qint64>{1 * MB, 10 * MB} : QList<qint64>{1 * MB, 10 * MB, 100 * MB};
    for (qint64 size : sizes) {
        const int repetitions = size >= 100 * MB ? 3 : 5;
        cases.push_back({QStringLiteral("%1 MB CR LF").arg(size / MB), OrdinaryText(size, "\r\n"),
                         repetitions});
        cases.push_back(
            {QStringLiteral("%1 MB LF").arg(size / MB), OrdinaryText(size, "\n"), repetitions});
    }
    // A space is passed where the other cases pass a line end. openSaveRow recognises this case by
    // the words "one line" in its name.
    cases.push_back({QStringLiteral("5 MB one line"), OrdinaryText(5 * MB, " "), 3});
    return cases;
}

void openSaveRow(const QTemporaryDir &folder, const OpenSaveCase &c)
{
    const QString path = WriteFile(folder, c.name, c.text);
    const int n = c.repetitions;
    const double read = Median(QStringLiteral("read"), path, n);
    const double engine = Median(QStringLiteral("engine"), path, n);
    const double loader = Median(QStringLiteral("loader"), path, n);
    const bool oneLine = c.name.contains(QLatin1String("one line"));
    // The plain-text figure is not taken for the one-line case; -1 marks it as absent and goes to
    // Ms and Ratio in place of a time. From 100 MB on, it is sampled once.
    const double plain =
        oneLine ? -1 : Median(QStringLiteral("plain"), path, c.text.size() >= 100 * MB ? 1 : n);
    const double open = Median(QStringLiteral("open"), path, n);
    const double save = Median(QStringLiteral("save"), path, n);
    const double floor = Median(QStringLiteral("floor"), path, n);
    const double synced = Median(QStringLiteral("synced"), path, n);
    const double caption = Median(QStringLiteral("caption"), path, n);
    // In kilobytes, turned to megabytes and to a multiple of the text's size for printing: 307200
    // KB for a text of 104857600 bytes is 300 MB, or 3.00x.
    const double rssKb = Median(QStringLiteral("rss"), path, 1);
    // The plain-text ratio is the other way up from the rest: 400 ms for plain text against an
    // open of 100 ms gives 4, so there a larger number favours the open. The caption figure is
    // printed in microseconds, without Ms.
    std::printf(
        "%-14s %7s %8s %8s %9s %8s %6s %6s %6s %7s %7s %6s %7s %6s %8.2fus %6.0f MB %5.2fx\n",
        qPrintable(c.name), qPrintable(Ms(read)), qPrintable(Ms(engine)), qPrintable(Ms(loader)),
        qPrintable(Ms(plain)), qPrintable(Ms(open)), qPrintable(Ratio(open, engine)),
        qPrintable(Ratio(open, loader)), qPrintable(Ratio(plain, open)), qPrintable(Ms(save)),
        qPrintable(Ms(floor)), qPrintable(Ratio(save, floor)), qPrintable(Ms(synced)),
        qPrintable(Ratio(save, synced)), caption, rssKb / 1024.0,
        rssKb * 1024.0 / double(c.text.size()));
    std::fflush(stdout);
    // Removed at once, so that the files of different cases do not pile up on the disk.
    QFile::remove(path);
}

// Sections of keys until `size`, or as many blank lines, then the recent-files list naming
// `listed`.
QByteArray settingsText(qint64 size, bool blank, const QString &listed)
{
    // Blank text starts at the full size, so the loop below adds nothing to it. Otherwise whole
    // sections are added, and the text may pass `size` by part of one.
    QByteArray text = blank ? QByteArray(size, '\n') : QByteArray();
    for (int section = 0; text.size() < size; ++section) {
        text += "[Section " + QByteArray::number(section) + "]\r\n";
        for (int key = 0; key < 20; ++key)
            text += "Key " + QByteArray::number(key) + "=a value of some length\r\n";
    }
    // Added after `size` is reached, so the list stands last in the file, behind all the filling.
    text += "[Recent Files]\r\nFile 1=" + QFile::encodeName(listed) + "\r\n";
    return text;
}

// The open through the dialog beside the bare engine and its loader taking the same bytes, each
// sample in turn in a fresh process, run inside `session` when given (an X server).
void dialogOpenRow(const QString &name, const QString &path, const QStringList &session)
{
    std::vector<double> engine;
    std::vector<double> loader;
    std::vector<double> open;
    // One sample of each kind per round, so that a slow spell of the machine falls on all three
    // and distorts their ratios less.
    for (int i = 0; i < 5; ++i) {
        engine.push_back(Median(QStringLiteral("engine"), path, 1, QString(), session));
        loader.push_back(Median(QStringLiteral("loader"), path, 1, QString(), session));
        open.push_back(Median(QStringLiteral("dialog-open"), path, 1, QString(), session));
    }
    const double e = MedianOf(engine);
    const double l = MedianOf(loader);
    const double o = MedianOf(open);
    std::printf("%-30s %9s %9s %9s %6s %6s\n", qPrintable(name), qPrintable(Ms(e)),
                qPrintable(Ms(l)), qPrintable(Ms(o)), qPrintable(Ratio(o, e)),
                qPrintable(Ratio(o, l)));
    std::fflush(stdout);
}

} // namespace

void OpenSaveRows(const QTemporaryDir &folder, bool quick, const QString &only)
{
    const std::vector<OpenSaveCase> cases = openSaveCases(quick);
    std::printf("%-14s %7s %8s %8s %9s %8s %6s %6s %6s %7s %7s %6s %7s %6s %10s %14s\n", "file",
                "read", "engine", "loader", "PlainText", "open", "/eng", "/load", "/plain", "save",
                "floor", "/floor", "synced", "/sync", "caption", "peak RSS");
    std::fflush(stdout);
    for (const OpenSaveCase &c : cases) {
        // An empty filter selects every case, since any string contains the empty one.
        if (c.name.contains(only))
            openSaveRow(folder, c);
    }
}

void DialogOpenRows(const QTemporaryDir &folder, const QString &only)
{
    std::printf("\n%-30s %9s %9s %9s %6s %6s\n", "open through the dialog", "engine", "loader",
                "Corvane", "/eng", "/load");
    const QString desktop =
        QCoreApplication::applicationDirPath() + QStringLiteral("/desktop_session.sh");
    // The script is used only if both programs are found; otherwise the row says it was not
    // measured.
    const bool xServer = !QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() &&
                         !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
    for (const auto &[name, text] :
         {std::pair{QStringLiteral("dialog 50 bytes"), OrdinaryText(50, "\r\n")},
          std::pair{QStringLiteral("dialog 10 MB CR LF"), OrdinaryText(10 * MB, "\r\n")}}) {
        if (!name.contains(only))
            continue;
        // A folder for this case alone, so the dialog does not meet the other rows' files. It is
        // deleted with its contents at the end of each round.
        QTemporaryDir place(folder.filePath(QStringLiteral("place-XXXXXX")));
        // Named as a text file: the dialog adds ".txt" to a name typed without a suffix.
        const QString path = WriteFile(place, name + QStringLiteral(".txt"), text);
        dialogOpenRow(name, path, {});
        if (xServer)
            dialogOpenRow(name + QStringLiteral(", X server"), path, {desktop});
        else
            std::printf("%-30s not measured: no xvfb-run and openbox\n",
                        qPrintable(name + QStringLiteral(", X server")));
    }
    // Here the fixed name is searched for the filter: "dialog" or "listing" runs this part, "10
    // MB" skips it.
    if (!QStringLiteral("dialog listing").contains(only))
        return;
    QTemporaryDir place(folder.filePath(QStringLiteral("place-XXXXXX")));
    // Odd numbers get the suffix, so half the names are like "other 7.txt" and half like "other
    // 8".
    for (int i = 0; i < 5000; ++i)
        WriteFile(place, QStringLiteral("other %1%2").arg(i).arg(i % 2 ? ".txt" : ""),
                  OrdinaryText(600, "\n"));
    // This sample is given the folder, where the others take a file.
    std::printf("dialog listing 5000 files: %s ms of the program's thread\n",
                qPrintable(Ms(Median(QStringLiteral("dialog-listing"), place.path(), 3))));
}

// Other sections, with the recent-files list at their end, or blank lines before the list.
void SettingsRows(const QTemporaryDir &folder, bool quick, const QString &only)
{
    std::printf("\nsettings file       read    start  /read    close  /read  start without it\n");
    for (const qint64 size : quick ? QList<qint64>{10 * MB} : QList<qint64>{10 * MB, 100 * MB}) {
        for (const bool blank : {false, true}) {
            const QString name =
                QStringLiteral("%1 MB %2")
                    .arg(size / MB)
                    .arg(blank ? QStringLiteral("blank lines") : QStringLiteral("sections"));
            // Either the row's name or the word "settings" may contain the filter, so "blank"
            // picks the blank-line rows and "settings" picks them all.
            if (!name.contains(only) && !QStringLiteral("settings").contains(only))
                continue;
            // The list names the settings file itself, a file that exists.
            const QString path = folder.filePath(QStringLiteral("settings.ini"));
            WriteFile(folder, QStringLiteral("settings.ini"), settingsText(size, blank, path));
            const int n = size >= 100 * MB ? 3 : 5;
            const double read = Median(QStringLiteral("read"), path, n);
            const double start = Median(QStringLiteral("settings-start"), path, n);
            const double close = Median(QStringLiteral("settings-close"), path, n);
            const double none = Median(QStringLiteral("settings-none"), path, n);
            // The start without the file is subtracted first, so the ratio covers only what the
            // file adds: a start of 180 ms, 80 without it and a read of 50 give 2. The close is
            // divided as it is.
            std::printf("%-17s %7s %8s %6s %8s %6s %8s\n", qPrintable(name), qPrintable(Ms(read)),
                        qPrintable(Ms(start)), qPrintable(Ratio(start - none, read)),
                        qPrintable(Ms(close)), qPrintable(Ratio(close, read)),
                        qPrintable(Ms(none)));
            std::fflush(stdout);
            // The next round writes its own text under the same name.
            QFile::remove(path);
        }
    }
}

// Takes no filter, so both lines are printed on every run. The figures are shown as microseconds,
// without passing through Ms.
void RecentListRows(const QTemporaryDir &folder)
{
    const QString scratch = folder.filePath(QStringLiteral("names"));
    std::printf("\nrecord in a full recent-files list: %.1f us\n",
                Median(QStringLiteral("record"), scratch, 5));
    std::printf("rename with 100 windows open: %.1f us\n",
                Median(QStringLiteral("rename"), scratch, 5));
}
