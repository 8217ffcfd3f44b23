// Measures Corvane's own open, save, caption update, recent-files record and rename against the
// floors they are judged by, in one run, on files it generates itself. Prints medians, ratios
// and peak memory. Run it from the build folder: ./corvane_bench [--quick]

#include "documents/Child.h"
#include "files/scintilla_loader.h"
#include "frame/main2.h"
#include "platform/application.h"
#include "platform/executable_path.h"
#include "platform/modal.h"

#include <Qsci/qsciscintilla.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr qint64 MB = 1000 * 1000;

// Ordinary text: lines of about 60 characters made of words, with the given line break.
QByteArray ordinaryText(qint64 size, const QByteArray &lineBreak)
{
    static const char *const words[] = {"the",   "quick", "brown",  "fox",    "jumps",  "over",
                                        "lazy",  "dog",   "editor", "saves",  "every",  "byte",
                                        "of",    "plain", "text",   "window", "menu",   "file",
                                        "caret", "row",   "column", "list",   "recent", "open"};
    QRandomGenerator random(42);
    QByteArray text;
    text.reserve(size + 100);
    QByteArray line;
    while (text.size() < size) {
        line.clear();
        while (line.size() < 55)
            line += QByteArray(words[random.bounded(int(std::size(words)))]) + ' ';
        line.chop(1);
        text += line + lineBreak;
    }
    text.truncate(size);
    return text;
}

QByteArray singleLine(qint64 size)
{
    QByteArray text = ordinaryText(size, QByteArray(" "));
    return text;
}

double medianOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

// Median milliseconds of `repetitions` runs; `prepare` runs untimed before each.
double measure(int repetitions, const std::function<void()> &work,
               const std::function<void()> &prepare = {}, const std::function<void()> &after = {})
{
    std::vector<double> samples;
    for (int i = 0; i < repetitions; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        samples.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (after)
            after();
    }
    return medianOf(samples);
}

void paintNow(QWidget *widget)
{
    widget->repaint();
    QCoreApplication::processEvents();
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Answers every dialog and box at once: a file dialog is cancelled, a message box confirmed.
void answerEverything()
{
    Modal::SetAnswerer([](QDialog &dialog) {
        return qobject_cast<QMessageBox *>(&dialog) ? int(QMessageBox::Ok) : int(QDialog::Accepted);
    });
}

qint64 peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

TChildForm *openInFrame(TMainForm2 &frame, const QString &path)
{
    QString name = path;
    frame.FileOpen(name);
    TChildForm *child = frame.ActiveMDIChild();
    paintNow(child);
    // The caption shows once its refresh has fired.
    while (!child->windowTitle().contains(QLatin1String("Row:")))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return child;
}

void closeAll(TMainForm2 &frame)
{
    frame.ClientArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Run in a child process: opens one file in a fresh program and reports its peak memory.
int reportPeakRssOfOpen(const QString &path)
{
    answerEverything();
    TMainForm2 frame;
    frame.resize(800, 600);
    frame.show();
    const qint64 before = peakRssKb();
    openInFrame(frame, path);
    std::printf("%lld %lld\n", before, peakRssKb());
    return 0;
}

struct Figures {
    QString name;
    qint64 size;
    double io, engine, loader, plain, open, save, saveFloor, syncedFloor, caption;
    qint64 rssBaseline = 0, rssPeak = 0;
};

qint64 childPeakRss(const QString &path, qint64 &baseline)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--peak-rss-of-open"), path});
    child.waitForFinished(-1);
    const QList<QByteArray> numbers = child.readAllStandardOutput().trimmed().split(' ');
    baseline = numbers.value(0).toLongLong();
    return numbers.value(1).toLongLong();
}

Figures measureFile(TMainForm2 &frame, const QString &name, const QString &path, int repetitions,
                    bool withPlainTextEdit)
{
    Figures f;
    f.name = name;
    f.size = QFileInfo(path).size();
    const QByteArray bytes = readAll(path);

    f.io = measure(repetitions, [&] { readAll(path); });

    f.engine = measure(repetitions, [&] {
        QsciScintilla editor;
        editor.resize(800, 600);
        editor.show();
        editor.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
        editor.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                             static_cast<unsigned long>(bytes.size()), bytes.constData());
        paintNow(&editor);
    });

    // The engine's own fastest path: its document loader taking the bytes as they are, then
    // shown in a widget and painted.
    f.loader = measure(repetitions, [&] {
        QsciScintilla editor;
        editor.resize(800, 600);
        editor.show();
        auto *loader = reinterpret_cast<ILoader *>(editor.SendScintilla(
            QsciScintillaBase::SCI_CREATELOADER, static_cast<unsigned long>(bytes.size()),
            static_cast<long>(QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE)));
        for (qsizetype at = 0; at < bytes.size(); at += 4 << 20)
            loader->AddData(bytes.constData() + at,
                            std::min<qsizetype>(4 << 20, bytes.size() - at));
        void *document = loader->ConvertToDocument();
        editor.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
        editor.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
        paintNow(&editor);
    });

    f.plain = -1;
    if (withPlainTextEdit) {
        f.plain = measure(f.size >= 100 * MB ? 1 : std::max(1, repetitions / 2), [&] {
            QPlainTextEdit editor;
            editor.resize(800, 600);
            editor.show();
            editor.setPlainText(QString::fromUtf8(bytes));
            paintNow(&editor);
        });
    }

    f.open = measure(
        repetitions, [&] { openInFrame(frame, path); }, {}, [&] { closeAll(frame); });

    TChildForm *child = openInFrame(frame, path);
    const QString saved = path + QStringLiteral(".saved");
    f.save = measure(repetitions, [&] {
        QString target = saved;
        frame.Save_File(target);
    });
    const QByteArray held =
        child->Memo->bytes(0, child->Memo->length()).left(child->Memo->length());
    f.saveFloor = measure(repetitions, [&] {
        QFile file(saved + QStringLiteral(".floor"));
        file.open(QIODevice::WriteOnly);
        file.write(held);
        file.close();
    });
    f.syncedFloor = measure(repetitions, [&] {
        QFile file(saved + QStringLiteral(".floor"));
        file.open(QIODevice::WriteOnly);
        file.write(held);
        file.flush();
        fsync(file.handle());
        file.close();
    });

    child->Memo->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    std::vector<double> perCall;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer timer;
        timer.start();
        int calls = 0;
        do {
            child->DisplayCounters();
            ++calls;
        } while (calls < 1000 && timer.nsecsElapsed() < 20 * 1000 * 1000);
        perCall.push_back(double(timer.nsecsElapsed()) / 1e3 / calls);
    }
    f.caption = medianOf(perCall);
    closeAll(frame);
    QFile::remove(saved);
    QFile::remove(saved + QStringLiteral(".floor"));

    f.rssPeak = childPeakRss(path, f.rssBaseline);
    return f;
}

double recordInAFullList(TMainForm2 &frame, const QString &folder)
{
    QStringList names;
    for (int i = 0; i < 9; ++i) {
        names.append(folder + QStringLiteral("/recent%1.txt").arg(i));
        QFile file(names.last());
        file.open(QIODevice::WriteOnly);
    }
    for (const QString &name : names)
        frame.Manage_Recent_Files_List(name);
    int next = 0;
    std::vector<double> samples;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 100; ++i)
            frame.Manage_Recent_Files_List(names[next++ % names.size()]);
        samples.push_back(double(timer.nsecsElapsed()) / 1e3 / 100);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return medianOf(samples);
}

double renameWithManyWindows(TMainForm2 &frame, int windows)
{
    for (int i = 0; i < windows; ++i)
        frame.FileNew();
    QList<TChildForm *> children = frame.MDIChildren();
    std::vector<double> samples;
    for (int i = 0; i < children.size(); ++i) {
        TChildForm *child = children[i];
        QElapsedTimer timer;
        timer.start();
        frame.Change_filename(child->WindowLabel, QStringLiteral("/tmp/renamed%1.txt").arg(i));
        samples.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    closeAll(frame);
    return medianOf(samples);
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', value < 10 ? 2 : 1);
}

QString ratio(double value, double floor)
{
    return value < 0 || floor <= 0 ? QStringLiteral("-") : QString::number(value / floor, 'f', 2);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    TApplication application(argc, argv);
    TApplication::SetTitle(QStringLiteral("Corvane"));
    QTemporaryDir folder;
    SetExecutablePathForTesting(folder.filePath(QStringLiteral("corvane_bench")));

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.value(1) == QLatin1String("--peak-rss-of-open"))
        return reportPeakRssOfOpen(arguments.value(2));
    const bool quick = arguments.contains(QStringLiteral("--quick"));

    answerEverything();
    TMainForm2 frame;
    frame.resize(800, 600);
    frame.show();
    QCoreApplication::processEvents();

    struct Case {
        QString name;
        QByteArray text;
        int repetitions;
    };
    std::vector<Case> cases;
    const QList<qint64> sizes =
        quick ? QList<qint64>{1 * MB, 10 * MB} : QList<qint64>{1 * MB, 10 * MB, 100 * MB};
    for (qint64 size : sizes) {
        const int repetitions = size >= 100 * MB ? 3 : 7;
        cases.push_back({QStringLiteral("%1 MB CR LF").arg(size / MB), ordinaryText(size, "\r\n"),
                         repetitions});
        cases.push_back(
            {QStringLiteral("%1 MB LF").arg(size / MB), ordinaryText(size, "\n"), repetitions});
    }
    cases.push_back({QStringLiteral("5 MB one line"), singleLine(5 * MB), 5});

    std::printf("Corvane benchmark: medians of several runs, milliseconds unless marked\n\n");
    std::printf("%-14s %7s %8s %8s %9s %8s %6s %6s %6s %7s %7s %6s %7s %6s %10s %14s\n", "file",
                "read", "engine", "loader", "PlainText", "open", "/eng", "/load", "/plain", "save",
                "floor", "/floor", "synced", "/sync", "caption", "peak RSS");
    std::fflush(stdout);
    for (const Case &c : cases) {
        const QString path = folder.filePath(
            QString(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".txt"));
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(c.text);
        out.close();
        const Figures f = measureFile(frame, c.name, path, c.repetitions,
                                      !c.name.contains(QLatin1String("one line")));
        const double rssMb = double(f.rssPeak) / 1024.0;
        std::printf(
            "%-14s %7s %8s %8s %9s %8s %6s %6s %6s %7s %7s %6s %7s %6s %8.2fus %6.0f MB %5.2fx\n",
            qPrintable(f.name), qPrintable(ms(f.io)), qPrintable(ms(f.engine)),
            qPrintable(ms(f.loader)), qPrintable(ms(f.plain)), qPrintable(ms(f.open)),
            qPrintable(ratio(f.open, f.engine)), qPrintable(ratio(f.open, f.loader)),
            qPrintable(ratio(f.plain, f.open)), qPrintable(ms(f.save)), qPrintable(ms(f.saveFloor)),
            qPrintable(ratio(f.save, f.saveFloor)), qPrintable(ms(f.syncedFloor)),
            qPrintable(ratio(f.save, f.syncedFloor)), f.caption, rssMb,
            double(f.rssPeak) * 1024.0 / double(f.size));
        std::fflush(stdout);
        QFile::remove(path);
    }

    std::printf("\nrecord in a full recent-files list: %.1f us\n",
                recordInAFullList(frame, folder.path()));
    std::printf("rename with 100 windows open: %.1f us\n", renameWithManyWindows(frame, 100));
    std::printf(
        "\nread: the file's bytes into memory. engine: a bare QScintilla widget taking the same "
        "bytes "
        "(SCI_APPENDTEXT, no undo) and painting.\nloader: the engine's document loader taking them "
        "unconverted, shown and painted. PlainText: QPlainTextEdit taking the decoded text and "
        "painting.\nopen: Corvane's open, from the name to a painted window with its caption. "
        "/eng, "
        "/load: open over those floors; /plain: QPlainTextEdit over open.\nsave: Corvane's save "
        "(QSaveFile, which syncs to disk). floor: a plain write; synced: a plain write and fsync.\n"
        "caption: one DisplayCounters with the caret at the end. peak RSS: of a fresh program "
        "opening the file, and over the file's size.\n");
    return 0;
}
